# The two entry points of the project: `make run` and `make test`.
BUILD_DIR ?= build
ARGS ?=
PERF_ARGS ?=

.PHONY: setup build run test check bench clean fuzz perf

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
# against .clang-format, and clang-tidy over the folders held to it.
check: build
	./scripts/check-format.sh; f=$$?; ./scripts/check-tidy.sh $(BUILD_DIR) && exit $$f

bench: build
	$(BUILD_DIR)/velto_bench

perf: build
	./scripts/setup.sh perf
	./tests/perf/run-perf.sh $(BUILD_DIR) $(PERF_ARGS)

clean:
	rm -rf $(BUILD_DIR)

# A minute of coverage-guided fuzzing of the receive path (needs clang).
fuzz: setup
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVELTO_FUZZ=ON -DVELTO_BENCH=OFF
	cmake --build build-fuzz --target velto_datagram_fuzz
	mkdir -p build-fuzz/corpus
	./build-fuzz/tests/velto_datagram_fuzz -max_total_time=60 -max_len=2100 build-fuzz/corpus
