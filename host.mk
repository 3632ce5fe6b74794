# Native host targets (placeholder until the host exists).
.PHONY: test-host run
test-host:
	@echo "host: nothing to test yet"
run: serve
