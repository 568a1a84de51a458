# Thin wrapper over CMake: `make run` analyses the bundled example, `make test` runs every test,
# `make install` installs the programs (PREFIX=/usr/local unless given; DESTDIR is honoured),
# `make deb` makes the Debian package.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all build run test install deb clean build-deps test-deps browser-deps

all: build

build: build-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/vedavad -a $(BUILD)/example.zrn

test: build test-deps browser-deps
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, $(BUILD)/vedavad_<version>_amd64.deb.
deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)

# Debian packages that the build and the tests need beyond a C++ tool chain,
# GoogleTest and Google Benchmark: RapidJSON for zrn, Python's jsonschema for
# the schema test, jq for the README's recipes. Brought when missing where
# this user may install (root); otherwise make stops with the command to run. Without dpkg nothing is
# checked here and CMake names what it cannot find.
define debian-packages
	@missing=""; \
	if command -v dpkg-query >/dev/null 2>&1; then \
	  for package in $(1); do \
	    dpkg-query -W -f='$${Status}' $$package 2>/dev/null | grep -q 'install ok installed' || \
	      missing="$$missing $$package"; \
	  done; \
	fi; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then apt-get update && apt-get install -y --no-install-recommends $$missing; \
	  else echo "$(2) needs$$missing; run: sudo apt-get install -y$$missing"; exit 1; fi; \
	fi
endef

build-deps:
	$(call debian-packages,rapidjson-dev libsimdjson-dev,The build)

test-deps:
	$(call debian-packages,python3-jsonschema jq,The schema test and the README's recipes)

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
