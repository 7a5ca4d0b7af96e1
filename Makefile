# The two set-up commands: `make run` and `make test`. `make fuzz` fuzzes for longer.
PRESET ?= dev
BUILD := build/$(PRESET)
PYTHON ?= python3
# Seconds per fuzz target: long for `make fuzz`, brief after the tests.
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 10

.PHONY: run test build deps fuzz package

run: build
	@$(PYTHON) tools/run_demo.py --app $(BUILD)/marvek-tolin-desktop \
	  --cert $(BUILD)/dev-certificate/localhost-cert.pem \
	  --key $(BUILD)/dev-certificate/localhost-key.pem \
	  --screenshot $(CURDIR)/$(BUILD)/demo-screenshot.png

test: build
	ctest --preset $(PRESET)
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan
	tools/run_fuzzers.sh $(TEST_FUZZ_SECONDS)

fuzz: deps
	tools/run_fuzzers.sh $(FUZZ_SECONDS)

# The .deb of an optimised build, in build/release.
package: deps
	cmake --preset release
	cmake --build --preset release
	cd build/release && cpack

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

deps:
	@tools/install-deps.sh
