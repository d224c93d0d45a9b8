# The front door: `make run` builds and runs hashbench, `make test` runs every test.
# Both install what is missing first (Debian packages; as root via apt-get, otherwise the
# exact command is printed).

BUILD    := build
JOBS     := $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake make g++ zlib1g-dev libdeflate-dev libisal-dev \
            libgtest-dev libgmock-dev libbenchmark-dev libabsl-dev patchelf \
            clang libclang-rt-14-dev python3 python3-matplotlib

# The sanitizer build and the fuzzing build live apart from the release build.
SANITIZE_BUILD := build-sanitize
FUZZ_BUILD     := build-fuzz
# Seconds per fuzz target: `make fuzz` runs 60, `make test` (and so CI) 30.
FUZZ_SECONDS      ?= 60
TEST_FUZZ_SECONDS ?= 30
# Debian's interpreter, which has python3-matplotlib (not one earlier on PATH).
PYTHON := /usr/bin/python3
# Five repetitions of every benchmark in random order, so that a slow spell of a shared machine
# spreads over many benchmarks instead of spoiling one; medians and coefficients of variation;
# under two minutes.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_min_time=0.005 \
              --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true
# A regular expression of the benchmarks to run (all when empty), and a processor to pin the
# suite and the report check to (none when empty).
BENCH_FILTER ?=
BENCH_CPU    ?=

.PHONY: run test test-release test-sanitize fuzz bench chart deps configure clean

run: configure
	cmake --build $(BUILD) -j$(JOBS) --target hashbench
	./$(BUILD)/hashbench

# Every test: the release build, the same tests under AddressSanitizer and UBSan, then fuzzing.
test: test-release test-sanitize
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)

test-release: configure
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Release -DHASHBENCH_SANITIZE=ON \
	  -DHASHBENCH_BENCHMARKS=OFF
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DHASHBENCH_FUZZ=ON -DHASHBENCH_TESTS=OFF \
	  -DHASHBENCH_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	tests/fuzz/run.sh $(FUZZ_SECONDS) $(FUZZ_BUILD)

# The suite, with its JSON in build/bench.json, then the check that the report's microseconds
# agree with the suite's figures.
bench: configure
	cmake --build $(BUILD) -j$(JOBS) --target hashbench hashbench_benchmarks
	$(if $(BENCH_CPU),taskset -c $(BENCH_CPU)) ./$(BUILD)/benchmarks/hashbench_benchmarks $(BENCH_ARGS) \
	  $(if $(BENCH_FILTER),--benchmark_filter='$(BENCH_FILTER)') \
	  --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json
	$(PYTHON) benchmarks/report_check.py $(if $(BENCH_CPU),--cpu $(BENCH_CPU)) \
	  ./$(BUILD)/benchmarks/hashbench_benchmarks ./$(BUILD)/hashbench

# build/throughput.png from build/bench.json (running the suite first if there is none).
chart: deps
	@test -f $(BUILD)/bench.json || $(MAKE) --no-print-directory bench
	$(PYTHON) benchmarks/chart.py $(BUILD)/bench.json $(BUILD)/throughput.png

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "hashbench needs these Debian packages. Install them with:"; \
	    echo "  sudo apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	fi

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
