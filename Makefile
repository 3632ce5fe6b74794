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

# The built interface in a browser on loopback; `make run` opens the program's own window.
serve: interface
	node scripts/serve-dist.mjs

bench: interface
	npm run bench

include host.mk
