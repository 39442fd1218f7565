# The two entry points of the project: `make run` and `make test`.
BUILD_DIR ?= build
ARGS ?=
PERF_ARGS ?=

.PHONY: setup build run test check bench clean fuzz perf fresh-check

setup:
	./scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/velto $(ARGS)

test: build
	./scripts/run-tests.sh $(BUILD_DIR)

# The static checks alone, over everything: formatting of src, tests and bench
# against .clang-format, and clang-tidy over src and tests.
check: build
	./scripts/check-format.sh; f=$$?; ./scripts/check-tidy.sh $(BUILD_DIR) && exit $$f

bench: build
	$(BUILD_DIR)/bench/velto_bench
	$(BUILD_DIR)/bench/velto_pane_bench

perf: build
	./scripts/setup.sh perf
	./tests/perf/run-perf.sh $(BUILD_DIR) $(PERF_ARGS)

clean:
	rm -rf $(BUILD_DIR)

# Coverage-guided fuzzing of every fuzz target, longer than `make test` does
# (FUZZ_SECONDS each, 5 minutes unless told).
FUZZ_SECONDS ?= 300
fuzz: setup
	./scripts/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

# `make test` on a fresh Debian 12 root (debootstrap) in a clone of the
# committed HEAD, as a new machine would run it; the root is removed after.
fresh-check:
	./scripts/fresh-check.sh
