# The two set-up commands: `make run` and `make test`.
PRESET ?= dev
BUILD := build/$(PRESET)
PYTHON ?= python3

.PHONY: run test build deps

run: build
	@$(PYTHON) tools/run_demo.py --app $(BUILD)/marvek-tolin-desktop \
	  --cert $(BUILD)/dev-certificate/localhost-cert.pem \
	  --key $(BUILD)/dev-certificate/localhost-key.pem \
	  --screenshot $(CURDIR)/$(BUILD)/demo-screenshot.png

test: build
	ctest --preset $(PRESET)

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

deps:
	@tools/install-deps.sh
