# Two entry points: `make run` builds and starts Tavrin, `make test` builds and runs every test.
# Each first installs the Debian packages that are missing.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=

.PHONY: all run test build packages-run packages-test clean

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

clean:
	rm -rf $(BUILD_DIR)
