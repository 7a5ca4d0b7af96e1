# The two set-up commands: `make run` and `make test`. `make fuzz` fuzzes for longer.
PRESET ?= dev
BUILD := build/$(PRESET)
PYTHON ?= python3
# The app's executable: inside its bundle on a Mac. The release artifact: the disk image of the
# release bundle on a Mac, the .deb elsewhere.
ifeq ($(shell uname -s),Darwin)
APP := $(BUILD)/marvek-tolin-desktop.app/Contents/MacOS/marvek-tolin-desktop
DIST := build/release/macos/dist.sh build/release/marvek-tolin-desktop.app build/release/dist
else
APP := $(BUILD)/marvek-tolin-desktop
DIST := build/release/linux/dist.sh build/release/dist
endif
# Seconds per fuzz target: long for `make fuzz`, brief after the tests.
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 10

.PHONY: run test build deps fuzz package dist soak bench lint

run: build
	@$(PYTHON) tools/run_demo.py --app $(APP) \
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

# The long floods, kills and restarts against the end-to-end app; a line of figures per case.
soak: build
	cd tests/e2e && MT_SOAK=full MT_E2E_APP=$(CURDIR)/$(BUILD)/tests/e2e/marvek-tolin-desktop-e2e \
	  MT_E2E_CERT=$(CURDIR)/$(BUILD)/dev-certificate/localhost-cert.pem \
	  MT_E2E_KEY=$(CURDIR)/$(BUILD)/dev-certificate/localhost-key.pem \
	  PYTHONDONTWRITEBYTECODE=1 G_DEBUG=fatal-criticals $(PYTHON) -m unittest -v test_soak

# The app's release build against the smallest WebKitGTK program and Chromium: one table of
# figures, written with a chart to bench/results/. BENCH_ARGS="--runs 3 --idle 5 --commands 5000"
# is a quick try-out.
bench:
	@tools/install-deps.sh bench
	cmake --preset bench
	cmake --build --preset bench
	$(PYTHON) bench/run.py $(BENCH_ARGS)

# clang-format in check mode and clang-tidy over our sources; fails on any finding.
lint:
	@tools/install-deps.sh lint
	tools/lint.sh

# The .deb of an optimised build, in build/release.
package: deps
	cmake --preset release
	cmake --build --preset release
	cd build/release && cpack

# The release artifacts, each with its SHA-256 sum, in build/release/dist: on a Mac the signed disk
# image, notarized, stapled and checked when notary credentials are set (see
# docs/releases.md); on Linux the .deb.
dist: deps
	cmake --preset release
	cmake --build --preset release
	$(DIST)

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

deps:
	@tools/install-deps.sh
