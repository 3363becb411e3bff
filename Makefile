# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Two entry points: `make run` builds and starts Tavrin, `make test` builds and runs every test.
# Each first installs the Debian packages that are missing. `make check` is the quick loop: the
# build and the in-process tests only.
# `make test` also runs the whole suite again on a sanitizer build (test-sanitize) and runs each
# fuzz target of the colour model for FUZZ_SECONDS (test-fuzz), each in a build directory of its
# own. The builds come from the presets in CMakePresets.json (dev, asan, fuzz), where warnings are
# errors.

BUILD_DIR ?= build
CMAKE_FLAGS ?=
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 30
JOBS ?= 2

.PHONY: all run test check test-sanitize test-fuzz build packages-run packages-test clean

all: build

packages-run:
	@scripts/ensure-packages run

packages-test:
	@scripts/ensure-packages test

$(BUILD_DIR)/build.ninja:
	cmake --preset dev -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: packages-run $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/app/tavrin

# The logic and widget tests, in-process on the offscreen platform: no end-to-end, sanitizer or
# fuzz run.
check: build
	ctest --test-dir $(BUILD_DIR) -L inprocess --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

test: packages-test build
	ctest --test-dir $(BUILD_DIR) --output-on-failure $(CTEST_FLAGS)
	@$(MAKE) --no-print-directory test-sanitize test-fuzz

# Every test on a build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer; any
# sanitizer report fails the test that caused it.
test-sanitize: packages-test
	cmake --preset asan -B $(SANITIZE_DIR) $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure $(CTEST_FLAGS)

# The colour model's libFuzzer targets, built with clang, each run for FUZZ_SECONDS.
test-fuzz: packages-test
	cmake --preset fuzz -B $(FUZZ_DIR) -DTAVRIN_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	ctest --test-dir $(FUZZ_DIR) --output-on-failure
	@echo "Fuzzing:" && cat $(FUZZ_DIR)/tests/fuzz/runs/*/summary

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
