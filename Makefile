# Two entry points: `make run` builds and starts Tavrin, `make test` builds and runs every test.
# Each first installs the Debian packages that are missing.
# `make test` then runs the whole suite again on a sanitizer build (test-sanitize) and runs each
# fuzz target of the colour model for FUZZ_SECONDS (test-fuzz), each in a build directory of its own.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 30
JOBS ?= 2

.PHONY: all run test test-sanitize test-fuzz build packages-run packages-test clean

all: build

packages-run:
	@scripts/ensure-packages run

packages-test:
	@scripts/ensure-packages test

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: packages-run $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/app/tavrin

test: packages-test build
	ctest --test-dir $(BUILD_DIR) --output-on-failure $(CTEST_FLAGS)
	@$(MAKE) --no-print-directory test-sanitize test-fuzz

# Every test on a build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer; any
# sanitizer report fails the test that caused it.
test-sanitize: packages-test
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTAVRIN_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure $(CTEST_FLAGS)

# The colour model's libFuzzer targets, built with clang, each run for FUZZ_SECONDS.
test-fuzz: packages-test
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
		-DTAVRIN_FUZZ=ON -DTAVRIN_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	ctest --test-dir $(FUZZ_DIR) --output-on-failure
	@echo "Fuzzing:" && cat $(FUZZ_DIR)/tests/fuzz/runs/*/summary

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
