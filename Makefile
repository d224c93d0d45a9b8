# The front door: `make run` builds and runs hashbench, `make test` runs every test, `make help`
# lists every target. Each target first installs the Debian packages it needs that are missing
# (as root via apt-get, otherwise the exact command is printed).

BUILD    := build
JOBS     := $(shell nproc 2>/dev/null || echo 2)
# CMake's makefiles under this one would each say "Entering directory".
NO_DIRECTORIES := -- --no-print-directory

# Debian packages, one list per purpose; each target installs only the lists it needs.
# Building and running the program: the compiler, CMake, make and the three CRC libraries.
RUN_PACKAGES     := cmake make g++ zlib1g-dev libdeflate-dev libisal-dev
# The tests (release and sanitizer builds): GoogleTest, abseil's CityHash as the reference,
# patchelf for the loader tests, Python for the script tests.
TEST_PACKAGES    := libgtest-dev libgmock-dev libabsl-dev patchelf python3
# The benchmark suite and its scripts.
BENCH_PACKAGES   := libbenchmark-dev libabsl-dev python3
CHART_PACKAGES   := python3-matplotlib
# Google Benchmark's comparison tool, and SciPy for its U test.
COMPARE_PACKAGES := libbenchmark-tools python3-scipy
FUZZ_PACKAGES    := clang libclang-rt-14-dev libabsl-dev

# The sanitizer build and the fuzzing build live apart from the release build.
SANITIZE_BUILD := build-sanitize
FUZZ_BUILD     := build-fuzz
# Seconds per fuzz target: `make fuzz` runs 60, `make test` (and so CI) 30.
FUZZ_SECONDS      ?= 60
TEST_FUZZ_SECONDS ?= 30
# Debian's interpreter, which has python3-matplotlib and python3-scipy (not one earlier on PATH).
PYTHON := /usr/bin/python3
# Nine repetitions of every benchmark in random order, so that a slow spell of a shared machine
# spreads over many benchmarks instead of spoiling one, and so that `make compare` has enough
# samples for its U test. The JSON keeps every repetition; about three minutes.
BENCH_ARGS ?= --benchmark_repetitions=9 --benchmark_min_time=0.005 \
              --benchmark_display_aggregates_only=true --benchmark_enable_random_interleaving=true
# A regular expression of the benchmarks to run (all when empty), and a processor to pin the
# suite and the report check to (none when empty).
BENCH_FILTER ?=
BENCH_CPU    ?=
# The two suite records that `make compare` compares, and the significance level of its test.
A ?=
B ?=
ALPHA ?= 0.05

.DEFAULT_GOAL := run
.PHONY: help run test test-release test-sanitize fuzz bench chart compare clean \
        deps deps-run deps-test deps-bench deps-chart deps-compare deps-fuzz

help: ## this list
	@echo "Targets (each installs the Debian packages it needs first):"
	@sed -n 's/^\([a-z0-9-]*\):.*## \(.*\)$$/\1\t\2/p' $(MAKEFILE_LIST) | \
	  awk -F'\t' '{ printf "  make %-15s %s\n", $$1, $$2 }'
	@echo "Settings: BUILD=$(BUILD) JOBS=$(JOBS) CXX=... (a build directory keeps its compiler)"
	@echo "  bench: BENCH_CPU=N BENCH_FILTER=REGEX BENCH_ARGS=...  chart: PARTIAL=1"
	@echo "  compare: A=old.json B=new.json ALPHA=$(ALPHA)  fuzz: FUZZ_SECONDS=$(FUZZ_SECONDS)"

run: deps-run ## build (Release, -O2) and run build/hashbench
	@$(call check_compiler,$(BUILD))
	@test -f $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DHASHBENCH_TESTS=OFF -DHASHBENCH_BENCHMARKS=OFF
	@cmake --build $(BUILD) -j$(JOBS) --target hashbench $(NO_DIRECTORIES) >$(BUILD)/run-build.log 2>&1; \
	  status=$$?; grep -v ' Built target ' $(BUILD)/run-build.log; exit $$status
	@./$(BUILD)/hashbench

# Every test: the release build, the same tests under AddressSanitizer and UBSan, then fuzzing.
test: test-release test-sanitize ## every test: release build, sanitizers, fuzzing (see README)
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)

test-release: deps-run deps-test deps-bench deps-chart deps-compare ## the release build's tests with CTest
	@$(call check_compiler,$(BUILD))
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DHASHBENCH_TESTS=ON -DHASHBENCH_BENCHMARKS=ON
	cmake --build $(BUILD) -j$(JOBS) $(NO_DIRECTORIES)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-sanitize: deps-run deps-test ## the tests under AddressSanitizer and UBSan, in build-sanitize/
	@$(call check_compiler,$(SANITIZE_BUILD))
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Release -DHASHBENCH_SANITIZE=ON \
	  -DHASHBENCH_TESTS=ON -DHASHBENCH_BENCHMARKS=OFF
	cmake --build $(SANITIZE_BUILD) -j$(JOBS) $(NO_DIRECTORIES)
	cd $(SANITIZE_BUILD) && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

fuzz: deps-run deps-fuzz ## the fuzz targets (clang), FUZZ_SECONDS each, in build-fuzz/
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DHASHBENCH_FUZZ=ON -DHASHBENCH_TESTS=OFF \
	  -DHASHBENCH_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) $(NO_DIRECTORIES)
	tests/fuzz/run.sh $(FUZZ_SECONDS) $(FUZZ_BUILD)

# The suite: its whole record in build/bench.json (Google Benchmark's console table in
# build/bench.txt), a summary on the console, then the check that the report's microseconds
# agree with the suite's figures. A suite that found a wrong result still gets its summary.
bench: deps-run deps-bench ## the benchmark suite: build/bench.json, a summary, the report check
	@$(call check_compiler,$(BUILD))
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DHASHBENCH_BENCHMARKS=ON
	cmake --build $(BUILD) -j$(JOBS) --target hashbench hashbench_benchmarks $(NO_DIRECTORIES)
	@echo "Running the suite$(if $(BENCH_CPU), on processor $(BENCH_CPU))$(if $(BENCH_FILTER), for /$(BENCH_FILTER)/)..."
	@status=0; $(if $(BENCH_CPU),taskset -c $(BENCH_CPU)) ./$(BUILD)/benchmarks/hashbench_benchmarks $(BENCH_ARGS) \
	  $(if $(BENCH_FILTER),--benchmark_filter='$(BENCH_FILTER)') \
	  --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json >$(BUILD)/bench.txt || status=$$?; \
	  $(PYTHON) benchmarks/summary.py $(BUILD)/bench.json && exit $$status
	$(PYTHON) benchmarks/report_check.py $(if $(BENCH_CPU),--cpu $(BENCH_CPU)) \
	  ./$(BUILD)/benchmarks/hashbench_benchmarks ./$(BUILD)/hashbench

# build/throughput.png from build/bench.json (running the suite first if there is none); a
# record of part of the suite only with PARTIAL=1.
chart: deps-chart ## build/throughput.png from build/bench.json (PARTIAL=1 for part of a suite)
	@test -f $(BUILD)/bench.json || $(MAKE) --no-print-directory bench
	$(PYTHON) benchmarks/chart.py $(if $(PARTIAL),--partial) $(BUILD)/bench.json $(BUILD)/throughput.png

compare: deps-compare ## A=old.json B=new.json: which benchmarks differ significantly
	@test -n "$(A)" && test -n "$(B)" || { echo "usage: make compare A=old.json B=new.json"; exit 2; }
	$(PYTHON) benchmarks/compare_runs.py --alpha $(ALPHA) $(A) $(B) $(BUILD)/compare.txt

clean: ## remove every build directory
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)

# --- Installing packages

# $(call install,PACKAGES): apt-get install those of PACKAGES that are missing.
define install
@missing=""; \
for p in $(sort $(1)); do \
  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
done; \
if [ -n "$$missing" ]; then \
  if [ "$$(id -u)" = 0 ]; then \
    echo "Installing$$missing"; \
    apt-get -o DPkg::Lock::Timeout=1200 update && \
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=1200 install -y --no-install-recommends $$missing; \
  else \
    echo "hashbench needs these Debian packages. Install them with:"; \
    echo "  sudo apt-get install$$missing"; \
    exit 1; \
  fi; \
fi
endef

deps: ## install the packages of every target
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES) $(CHART_PACKAGES) $(COMPARE_PACKAGES) $(FUZZ_PACKAGES))
deps-run:
	$(call install,$(RUN_PACKAGES))
deps-test:
	$(call install,$(TEST_PACKAGES))
deps-bench:
	$(call install,$(BENCH_PACKAGES))
deps-chart:
	$(call install,$(CHART_PACKAGES))
deps-compare:
	$(call install,$(COMPARE_PACKAGES))
deps-fuzz:
	$(call install,$(FUZZ_PACKAGES))

# --- The compiler of a build directory

# $(call check_compiler,DIR): CMake keeps the compiler a build directory was configured with and
# ignores a CXX or CC given later, so a different one given now stops the build with what to do.
CHECK_COMPILERS := $(if $(filter-out default undefined,$(origin CXX)),CXX=$(firstword $(CXX))) \
                   $(if $(filter-out default undefined,$(origin CC)),C=$(firstword $(CC)))
define check_compiler
for pair in $(CHECK_COMPILERS); do \
  lang=$${pair%%=*}; given=$${pair#*=}; \
  had=$$(sed -n "s/^CMAKE_$${lang}_COMPILER:[A-Z]*=//p" $(1)/CMakeCache.txt 2>/dev/null); \
  [ -n "$$had" ] || continue; \
  want=$$(command -v "$$given") || { echo "$$lang=$$given: no such compiler on PATH"; exit 2; }; \
  have=$$(command -v "$$had") || have="$$had"; \
  if [ "$$(readlink -f "$$want")" != "$$(readlink -f "$$have")" ]; then \
    echo "$(1)/ was configured with $$had, not $$given. CMake cannot change the compiler of a"; \
    echo "build directory: remove it first (rm -rf $(1)), or build elsewhere ($(if $(filter $(1),$(BUILD)),BUILD,SANITIZE_BUILD)=$(1)-$$(basename $$given))."; \
    exit 2; \
  fi; \
done
endef
