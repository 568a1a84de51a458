# Thin wrapper over CMake: `make run` analyses the bundled example, `make test` runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build run test clean browser-deps

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/vedavad -a $(BUILD)/example.zrn

test: build browser-deps
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# What the browser test needs: Chromium and npm from Debian's packages, and
# puppeteer-core from npm into the build folder. Brought when missing where
# this user may install (root); otherwise make stops with the command to run.
browser-deps:
	@missing=""; \
	command -v chromium >/dev/null 2>&1 || missing="$$missing chromium"; \
	command -v npm >/dev/null 2>&1 || missing="$$missing npm"; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then apt-get update && apt-get install -y $$missing; \
	  else echo "The browser test needs$$missing; run: sudo apt-get install -y$$missing"; exit 1; fi; \
	fi
	@if ! cmp -s tests/browser/package.json $(BUILD)/browser/package.json || \
	    [ ! -d $(BUILD)/browser/node_modules/puppeteer-core ]; then \
	  mkdir -p $(BUILD)/browser && cp tests/browser/package.json $(BUILD)/browser/ && \
	  npm install --prefix $(BUILD)/browser --no-audit --no-fund; \
	fi
