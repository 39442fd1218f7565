# The two entry points of the project: `make run` and `make test`.
BUILD_DIR ?= build
ARGS ?=

.PHONY: setup build run test bench clean

setup:
	./scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/velto $(ARGS)

test: build
	./scripts/run-tests.sh $(BUILD_DIR)

bench: build
	$(BUILD_DIR)/velto_bench

clean:
	rm -rf $(BUILD_DIR)
