# SPDX-FileCopyrightText: 2026 The Tavrin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Two entry points: `make run` builds and starts Tavrin, `make test` builds and runs every test.
# Each first installs the Debian packages that are missing. `make check` is the quick loop: the
# build and the in-process tests only.
# `make test` also runs the whole suite again on a sanitizer build (test-sanitize) and runs each
# fuzz target (the colour model's and the still picture's PNG decoder's) for FUZZ_SECONDS
# (test-fuzz), each in a build directory of its own. The builds come from the presets in
# CMakePresets.json (dev, asan, fuzz), where warnings are errors. Its stages (packages, build, tests, sanitizer, fuzz, package) are timed, each time
# printed as it ends and all of them at the end; the tests of a stage run TEST_JOBS at a time (as
# many as there are cores: each end-to-end test has a display, buses and directories of its own).
# `make flake-check` runs the end-to-end tests N times with half the cores busy (scripts/flake-check).

BUILD_DIR ?= build
CMAKE_FLAGS ?=
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 30
JOBS ?= 2
TEST_JOBS ?= $(shell nproc)
N ?= 5
FLAKE_DIR ?= $(BUILD_DIR)
STAGE_TIMES = $(BUILD_DIR)/stage-times
STAGE = scripts/stage run $(STAGE_TIMES)

.PHONY: all run test check test-sanitize test-fuzz test-package flake-check build packages-run packages-test clean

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

# On a failure the stages so far are summed up too.
test:
	@mkdir -p $(BUILD_DIR) && rm -f $(STAGE_TIMES)
	@summary() { echo "make test: $$1"; scripts/stage summary $(STAGE_TIMES); }; \
	$(STAGE) packages scripts/ensure-packages test && \
	$(STAGE) build $(MAKE) --no-print-directory build && \
	$(STAGE) tests ctest --test-dir $(BUILD_DIR) -LE package --output-on-failure -j $(TEST_JOBS) $(CTEST_FLAGS) && \
	$(STAGE) sanitizer $(MAKE) --no-print-directory test-sanitize && \
	$(STAGE) fuzz $(MAKE) --no-print-directory test-fuzz && \
	$(STAGE) package $(MAKE) --no-print-directory test-package || { summary "a stage failed"; exit 1; }; \
	summary "every stage passed"

# The Debian packages: built twice and compared, checked, built in a fresh Debian, and Debian's CI.
test-package: packages-test build
	ctest --test-dir $(BUILD_DIR) -L package --output-on-failure -j $(TEST_JOBS) $(CTEST_FLAGS)

# The end-to-end tests of FLAKE_DIR (build/ unless given; build-sanitize/ for the sanitizer
# build), N times (5 unless given) with half the cores busy: which tests failed how often.
flake-check: packages-test
	@test -f $(FLAKE_DIR)/CTestTestfile.cmake || $(MAKE) --no-print-directory build
	scripts/flake-check -n $(N) -j $(TEST_JOBS) $(FLAKE_DIR)

# Every test on a build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer; any
# sanitizer report fails the test that caused it.
test-sanitize: packages-test
	cmake --preset asan -B $(SANITIZE_DIR) $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(TEST_JOBS) $(CTEST_FLAGS)

# The libFuzzer targets, built with clang, each run for FUZZ_SECONDS.
test-fuzz: packages-test
	cmake --preset fuzz -B $(FUZZ_DIR) -DTAVRIN_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	ctest --test-dir $(FUZZ_DIR) --output-on-failure -j $(TEST_JOBS)
	@echo "Fuzzing:" && cat $(FUZZ_DIR)/tests/fuzz/runs/*/summary

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
