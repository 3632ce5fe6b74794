# Native host: built with CMake into build/, from the interface's dist/.
.PHONY: host test-host run

HOST_BUILD := build
HOST_JOBS := $(shell nproc 2>/dev/null || echo 2)

host: interface
	cmake -S . -B $(HOST_BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(HOST_BUILD) -j $(HOST_JOBS)

# Unit tests and, under xvfb-run, the tests in the real window.
test-host: host
	cd $(HOST_BUILD) && ctest --output-on-failure -j $(HOST_JOBS)

run: host
	./$(HOST_BUILD)/brevolan
