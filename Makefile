# Two entry points: `make run` and `make test`. Both install what is missing first.
.PHONY: run test setup interface host test-interface test-e2e test-host serve bench

setup:
	bash scripts/setup.sh

interface: setup
	npm run build

test-interface: setup
	npm test

test-e2e: interface
	npm run e2e

test: test-interface test-e2e test-host test-windows

# Until the native host is built, `make run` serves the built interface on loopback.
serve: interface
	node scripts/serve-dist.mjs

bench: interface
	npm run bench

include host.mk
