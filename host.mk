# Native host: built with CMake into build/, from the interface's dist/.
.PHONY: host test-host run bench-host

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

# Start time, memory, executable size and asset serving, beside Chromium showing dist/.
bench-host: host
	xvfb-run -a -s "-screen 0 1920x1080x24" node scripts/bench-host.mjs 5

# Windows host: cross-built with MinGW-w64 into build-windows/, tested under Wine there.
.PHONY: host-windows test-windows

WINDOWS_BUILD := build-windows

host-windows: interface
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WINDOWS_BUILD) -j $(HOST_JOBS)

# The platform-free tests and the Windows layer's own, in one Wine prefix on one Xvfb display.
test-windows: host-windows
	cd $(WINDOWS_BUILD) && ctest --output-on-failure
