# The front door: `make run` builds and runs hashbench, `make test` runs every test stage and
# ends in a verdict, `make help` lists every target. Each target first installs the Debian
# packages of its purposes that are missing (tools/packages.txt, the lists; tools/install-packages:
# as root with apt-get, otherwise it prints the commands). Any CMake generator
# (CMAKE_GENERATOR=Ninja) and any BUILD path work. The targets come first, their helpers last.

BUILD          ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD     ?= build-fuzz
ARM64_BUILD    ?= build-arm64
S390X_BUILD    ?= build-s390x
WIN32_BUILD    ?= build-win32
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
# Extra options for a configure step, e.g. CMAKE_ARGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE.
CMAKE_ARGS     ?=
# The stages of `make test`, in order.
TEST_STAGES := test-release test-sanitize test-win32 test-arm64 test-s390x test-fuzz
# Neither this make nor the makefiles CMake generates under it say "Entering directory".
MAKEFLAGS += --no-print-directory

.DEFAULT_GOAL := run
.PHONY: help run test $(TEST_STAGES) fuzz bench bench-configure bench-win32 paired chart compare win32 clean deps

help: ## this list
	@echo "Targets (each first installs the Debian packages of the purposes it names):"
	@sed -n 's/^\([a-z0-9-]*\):.*## \(.*\)$$/\1\t\2/p' $(MAKEFILE_LIST) | \
	  awk -F'\t' '{ printf "  make %-15s %s\n", $$1, $$2 }'
	@echo "Settings: BUILD=$(BUILD) JOBS=$(JOBS) CXX=... (a build directory keeps its compiler)"
	@echo "  bench: BENCH=short (about 30 s: the report's cases) or full (about 4 min: every case)"
	@echo "    BENCH_CPU=N BENCH_FILTER=REGEX BENCH_ARGS=..."
	@echo "    VERDICT_ARGS='$$HB_VERDICT_ARGS'"
	@echo "  chart: PARTIAL=1"
	@echo "  paired: PAIRED=A,B[,...] BENCH_CPU=N PAIRED_ARGS='--paired_sizes=1024,16384 --paired_rounds=41 ...'"
	@echo "  compare: A=build/old.json B=build/bench.json ALPHA=$$HB_ALPHA  fuzz: FUZZ_SECONDS=$(FUZZ_SECONDS)"
	@echo "Packages by purpose (tools/packages.txt; the peers' from suite/peers/peers.tsv):"
	@tools/packages --list | sed 's/^/  /'

run: ## build (Release, -O2) and run build/hashbench [run]
	@$(call install,run)
	@$(call check_compiler,$(BUILD))
	@mkdir -p $(BUILD)
	@{ $(call configure,$(BUILD),,-DCMAKE_BUILD_TYPE=Release -DHASHBENCH_TESTS=OFF -DHASHBENCH_BENCHMARKS=OFF) && \
	   $(call build,$(BUILD),hashbench); } >$(BUILD)/run-build.log 2>&1; \
	  status=$$?; $(call quiet,$(BUILD)/run-build.log); exit $$status
	@$(BUILD)/hashbench

test: ## every test stage, a line as each starts and ends, and a verdict (see docs/testing.md)
	@MAKE="$(MAKE)" tools/test-stages $(BUILD)/test.log $(TEST_STAGES)

test-release: ## the release build's tests with CTest [run test bench chart compare]
	@$(call install,run test bench chart compare)
	@$(call check_compiler,$(BUILD))
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release -DHASHBENCH_TESTS=ON -DHASHBENCH_BENCHMARKS=ON)
	$(call build,$(BUILD))
	$(call ctest,$(BUILD))

test-sanitize: ## the tests under AddressSanitizer and UBSan, in build-sanitize/ [run test]
	@$(call install,run test)
	@$(call check_compiler,$(SANITIZE_BUILD))
	$(call configure,$(SANITIZE_BUILD),-DCMAKE_BUILD_TYPE=Release -DHASHBENCH_SANITIZE=ON \
	  -DHASHBENCH_TESTS=ON -DHASHBENCH_BENCHMARKS=OFF)
	$(call build,$(SANITIZE_BUILD))
	UBSAN_OPTIONS=print_stacktrace=1 $(call ctest,$(SANITIZE_BUILD))

fuzz: ## the fuzz targets (clang), FUZZ_SECONDS each, in build-fuzz/ [run fuzz]
	@$(call install,run fuzz)
	$(call configure,$(FUZZ_BUILD),-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DHASHBENCH_FUZZ=ON -DHASHBENCH_TESTS=OFF -DHASHBENCH_BENCHMARKS=OFF)
	$(call build,$(FUZZ_BUILD))
	tests/fuzz/run.sh $(FUZZ_SECONDS) $(FUZZ_BUILD)

test-fuzz: FUZZ_SECONDS = $(TEST_FUZZ_SECONDS)
test-fuzz: fuzz ## the fuzz targets for TEST_FUZZ_SECONDS each, as make test runs them

test-arm64: ## the arm64 cross build's tests under qemu-user [cross sysroot-arm64]
	@$(call install,cross)
	tools/unpack-sysroot arm64 $(ARM64_BUILD)/sysroot $$(tools/packages sysroot-arm64)
	$(call configure,$(ARM64_BUILD),-DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake -DHASHBENCH_SYSROOT=$(abspath $(ARM64_BUILD))/sysroot)
	$(call build,$(ARM64_BUILD))
	$(call ctest,$(ARM64_BUILD))
	qemu-aarch64 -L $(ARM64_BUILD)/sysroot $(ARM64_BUILD)/suite/hashbench_benchmarks \
	  --benchmark_filter='$(ARM64_BENCH_FILTER)' --benchmark_min_time=0.001

test-s390x: ## the big-endian s390x cross build's tests under qemu-user [cross sysroot-s390x]
	@$(call install,cross)
	tools/unpack-sysroot s390x $(S390X_BUILD)/sysroot $$(tools/packages sysroot-s390x)
	$(call configure,$(S390X_BUILD),-DCMAKE_BUILD_TYPE=Release -DHASHBENCH_BENCHMARKS=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/s390x-linux-gnu.cmake -DHASHBENCH_SYSROOT=$(abspath $(S390X_BUILD))/sysroot)
	$(call build,$(S390X_BUILD))
	$(call ctest,$(S390X_BUILD))

# The suite: its progress on the console, its whole record in build/bench.json (its context and
# Google Benchmark's console table in build/bench.txt), the check that the report's microseconds
# agree with the suite's figures, then the summary, which ends with the verdicts. A suite that
# found a wrong result still gets its summary (and no check). One run at a time in a build
# directory: a second refuses before it builds anything (suite/scripts/run_suite.py).
bench: bench-configure ## the suite's verdicts, the report check, a summary; BENCH=full every case [run bench]
	@$(PYTHON) suite/scripts/run_suite.py --name="make $@" --busy $(BUILD)
	@$(call build,$(BUILD),hashbench hashbench_benchmarks) >$(BUILD)/bench-build.log 2>&1; \
	  status=$$?; $(call quiet,$(BUILD)/bench-build.log); [ $$status -ne 0 ] || { $(call built,make $@,configured and built); }; exit $$status
	@$(PYTHON) suite/scripts/run_suite.py --name="make $@" $(suite_settings) --report-check=$(BUILD)/hashbench \
	  $(BUILD) -- $(BUILD)/suite/hashbench_benchmarks

# Routines side by side in one process, each one's time over the first's (docs/suite.md).
paired: bench-configure ## PAIRED=A,B[,...]: the suite's routines side by side, each over the first [run bench]
	@$(call build,$(BUILD),hashbench_benchmarks) >$(BUILD)/bench-build.log 2>&1; \
	  status=$$?; $(call quiet,$(BUILD)/bench-build.log); [ $$status -ne 0 ] || { $(call built,make $@,configured and built); }; exit $$status
	@set -f; $${HB_BENCH_CPU:+taskset -c "$$HB_BENCH_CPU"} $(BUILD)/suite/hashbench_benchmarks \
	  "--paired=$$HB_PAIRED" $$HB_PAIRED_ARGS

# build/ as `make bench` configures it when new: the suite without the tests, so that it needs
# only its own packages. Its line announces the build after it too (bench's and paired's).
bench-configure:
	@$(call install,run bench)
	@mkdir -p $(BUILD)
	@$(foreach goal,$(firstword $(filter bench paired,$(MAKECMDGOALS))),\
	  echo "make $(goal): configuring and building $(BUILD)/ ($(BENCH_BUILD_TIMES))")
	@$(call check_compiler,$(BUILD))
	@$(call configure,$(BUILD),-DHASHBENCH_BENCHMARKS=ON,-DCMAKE_BUILD_TYPE=Release -DHASHBENCH_TESTS=OFF) \
	  >$(BUILD)/bench-configure.log 2>&1 || { $(call quiet,$(BUILD)/bench-configure.log); exit 1; }

# build/throughput.png from build/bench.json (running the suite first if there is none); a
# record of part of the suite only with PARTIAL=1.
chart: ## build/throughput.png from build/bench.json (PARTIAL=1 for part of a suite) [chart]
	@$(call install,chart)
	@test -f $(BUILD)/bench.json || { echo "No $(BUILD)/bench.json yet: running make bench first (about half a minute)"; \
	  $(MAKE) bench; }
	$(PYTHON) suite/scripts/chart.py $(if $(filter 1 yes true,$(PARTIAL)),--partial) $(BUILD)/bench.json $(BUILD)/throughput.png

# The Windows suite under Wine, as make bench runs the suite on Linux: its record in
# build-win32/bench.json (build-win32/bench.txt), then the summary and its verdicts. Wine runs
# the program's own code on the processor, so these are the figures of 32-bit Windows code on
# this machine. Wine's server starts first, unpinned, so that only the suite runs on BENCH_CPU.
# The chart of it: make chart BUILD=build-win32.
bench-win32: win32 ## the Windows suite under Wine: build-win32/bench.json, a summary [win32 chart]
	@$(call install,chart)
	@$(PYTHON) suite/scripts/run_suite.py --name="make $@" --busy $(WIN32_BUILD)
	@tests/wine.sh --start $(WINE_PREFIX)
	@$(PYTHON) suite/scripts/run_suite.py --name="make $@" --what="the Windows suite under Wine" $(suite_settings) \
	  $(WIN32_BUILD) -- tests/wine.sh $(WINE_PREFIX) $(WIN32_BUILD)/hashbench_benchmarks.exe

compare: ## A=build/old.json B=build/bench.json: which routines differ beyond chance [compare]
	@$(call install,compare)
	@test -n "$$HB_A" && test -n "$$HB_B" || { echo "usage: make compare A=build/old.json B=build/bench.json"; exit 2; }
	@mkdir -p $(BUILD)
	$(PYTHON) suite/scripts/compare_runs.py --alpha="$$HB_ALPHA" -- "$$HB_A" "$$HB_B" $(BUILD)/compare.txt

# build-win32/dist is the folder a Windows user gets and the zip beside it the same folder
# zipped (see docs/windows.md); apt's and the build's output go to build-win32/win32.log.
win32: ## the 32-bit Windows build: build-win32/dist and its zip [win32 sources-win32]
	@mkdir -p $(WIN32_BUILD)
	@echo "make win32: the output of each step goes to $(WIN32_LOG)"
	@: >$(WIN32_LOG)
	@echo "make win32: the packages"; $(call install,win32) >>$(WIN32_LOG) 2>&1 || $(win32_failed)
	@echo "make win32: Debian's sources of the DLLs, Google Benchmark and the suite's peers"; \
	 tools/fetch-sources $(WIN32_BUILD) $$(tools/packages sources-win32) >>$(WIN32_LOG) 2>&1 || $(win32_failed)
	@echo "make win32: configuring"; \
	 { $(call configure,$(WIN32_BUILD),-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/i686-w64-mingw32.cmake \
	     -DCMAKE_BUILD_TYPE=Release -DHASHBENCH_BENCHMARKS=ON \
	     -DHASHBENCH_WIN32_SOURCES=$(abspath $(WIN32_BUILD))/src -DHASHBENCH_WINE_PREFIX=$(WINE_PREFIX) \
	     "-DHASHBENCH_SUITE_ARGS=$$HB_BENCH_ARGS $$HB_VERDICT_ARGS"); } \
	   >>$(WIN32_LOG) 2>&1 || $(win32_failed)
	@echo "make win32: building the program, the DLLs, the suite and the tests ($(WIN32_BUILD_TIMES))"; \
	 started=$$(date +%s%N); $(call build,$(WIN32_BUILD)) >>$(WIN32_LOG) 2>&1 || $(win32_failed); \
	 $(call built,make win32,built,$$started)
	@echo "make win32: the folder and its zip"; $(call build,$(WIN32_BUILD),dist) >>$(WIN32_LOG) 2>&1 || $(win32_failed)
	@echo "The Windows folder: $(WIN32_BUILD)/dist/"
	@echo "Zipped: $$(ls -t $(WIN32_BUILD)/hashbench*-win32.zip | head -n 1)"

# The cross-built unit tests under Wine (CTest runs them through tests/wine.sh), then the Linux
# harness running dist/hashbench.exe as a user would, from a small native build of its own.
test-win32: win32 ## the Windows build's tests under Wine [win32 run test]
	@$(call install,run test)
	tests/wine.sh --start $(WINE_PREFIX)
	$(call ctest,$(WIN32_BUILD))
	$(call configure,$(WIN32_BUILD)/harness,-DCMAKE_BUILD_TYPE=Release -DHASHBENCH_BENCHMARKS=OFF \
	  -DHASHBENCH_WIN32_DIST=$(abspath $(WIN32_BUILD))/dist -DHASHBENCH_WINE_PREFIX=$(WINE_PREFIX))
	$(call build,$(WIN32_BUILD)/harness,win32_binary_test)
	$(call ctest,$(WIN32_BUILD)/harness) -R '^win32\.'

deps: ## install the packages of every target [all]
	@$(call install,run test bench chart compare fuzz cross win32)

# Also the directories that check_compiler suggests for another compiler (build-clang++ and the
# like); a BUILD elsewhere given on the command line goes only when given to `make clean` too.
clean: ## remove every build directory: build, build-*, and BUILD=... when given
	@WINEPREFIX=$(WINE_PREFIX) wineserver -k 2>/dev/null || true
	rm -rf $(sort $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(ARM64_BUILD) $(S390X_BUILD) $(WIN32_BUILD) \
	  $(wildcard build-* $(BUILD)-* $(SANITIZE_BUILD)-*))

# --- Settings and helpers
# Seconds per fuzz target: `make fuzz` runs 60, `make test` (and so CI) 30.
FUZZ_SECONDS      ?= 60
TEST_FUZZ_SECONDS ?= 30
# Debian's interpreter, which has python3-matplotlib and python3-scipy (not one earlier on PATH).
PYTHON := /usr/bin/python3
# Seven repetitions of every benchmark in random order, so that a slow spell of a shared machine
# spreads over many benchmarks instead of spoiling one, and so that `make compare` has enough
# samples for its U test (nine took make bench 5 s longer). The JSON keeps every repetition.
BENCH_ARGS ?= --benchmark_repetitions=7 --benchmark_min_time=0.005 \
              --benchmark_display_aggregates_only=true --benchmark_enable_random_interleaving=true
# short: the cases that the summary, the verdicts and the chart read (independent calls over zero
# bytes at an aligned start); full: every case, latency, random bytes and offset 3 too.
BENCH ?= short
# The verdicts' side-by-side rounds (docs/suite.md), spread over the suite's run; none with BENCH_FILTER.
VERDICT_ARGS ?= --verdict_rounds=201 --verdict_batch_us=50 --verdict_blocks=9 --verdict_large_rounds=21
# A regular expression of the benchmarks to run (all when empty), and a processor to pin the
# suite and the report check to (none when empty).
BENCH_FILTER ?=
BENCH_CPU    ?=
# The routines that `make paired` sets side by side, and its options beyond them.
PAIRED      ?=
PAIRED_ARGS ?=
# The two suite records that `make compare` compares, and the significance level of its test.
A ?=
B ?=
ALPHA ?= 0.05
# Google Benchmark's suite runs on arm64 as a smoke test only: speed under emulation means
# nothing, but every benchmark still checks its routine's result first (and a peer its
# project's known answers). Our routines, then one of each peer that arm64 keeps
# (suite/peers/peers.tsv).
ARM64_SMOKE = CRC32Calc crc32cfast CityHash64 ref_crc32c_instruction ref_read_limit \
              $(shell tools/packages --peers-smoke arm64)
ARM64_BENCH_FILTER = ^BM_($(subst $(space),|,$(strip $(ARM64_SMOKE))))/random/off3/(1|64|4096)$$

# The settings reach the recipes as data, through the environment ("$$HB_BENCH_FILTER"), never as
# shell text: a quote or a $ in BENCH_FILTER is a character of the regular expression.
export HB_BENCH_FILTER  = $(value BENCH_FILTER)
export HB_BENCH_CPU     = $(value BENCH_CPU)
export HB_BENCH         = $(value BENCH)
export HB_BENCH_ARGS    = $(value BENCH_ARGS)
export HB_VERDICT_ARGS  = $(value VERDICT_ARGS)
export HB_PAIRED        = $(value PAIRED)
export HB_PAIRED_ARGS   = $(value PAIRED_ARGS)
export HB_A             = $(value A)
export HB_B             = $(value B)
export HB_ALPHA         = $(value ALPHA)
# run_suite.py's options from them: pinned to BENCH_CPU when given; BENCH_ARGS, and BENCH_FILTER,
# or else the verdicts' rounds and, unless BENCH=full, the report's cases only.
suite_settings = --cpu="$$HB_BENCH_CPU" --filter="$$HB_BENCH_FILTER" --bench="$$HB_BENCH" \
                 --args="$$HB_BENCH_ARGS" --verdict-args="$$HB_VERDICT_ARGS"

# Wine only ever sees the prefix inside the build tree (tests/wine.sh sets up every run).
WINE_PREFIX := $(abspath $(WIN32_BUILD))/wineprefix
WIN32_LOG   := $(WIN32_BUILD)/win32.log

# $(call configure,DIR,OPTIONS,NEW_OPTIONS): configures DIR with OPTIONS, and with NEW_OPTIONS
# too when DIR is new, so that a build directory keeps what another target configured into it
# (build/ keeps its tests after `make bench`).
configure = if [ -f $(1)/CMakeCache.txt ]; then \
              $(if $(strip $(2) $(CMAKE_ARGS)),cmake -S . -B $(1) $(2) $(CMAKE_ARGS),:); \
            else cmake -S . -B $(1) $(2) $(3) $(CMAKE_ARGS); fi
# $(call quiet,LOG): a configure and build log without its progress lines (warnings and errors
# stay).
quiet = grep -Ev '^-- |^\[ *[0-9]+%\]|^\[[0-9]+/[0-9]+\]| Built target |^Build files have been' $(1)
build = cmake --build $(1) -j$(JOBS) $(if $(2),--target $(2))
ctest = ctest --test-dir $(1) --output-on-failure -j$(JOBS)

space := $(subst ,, )
# What the waits of a build cost here (JOBS=6, beside other builds), for the line that announces
# one; the line after it says what this one took, from the start of this make.
BENCH_BUILD_TIMES := new about 15 s, a rerun with nothing to rebuild about 1 s
WIN32_BUILD_TIMES := new 20 s to a minute, a rerun with nothing to rebuild about 1 s
MAKE_STARTED := $(shell date +%s%N)
# $(call built,WHAT,DONE,START): "WHAT: DONE in N.N s", the time since START (date +%s%N; by default
# since this make started), as shell text for a recipe.
built = t=$$(( ($$(date +%s%N) - $(or $(3),$(MAKE_STARTED))) / 100000000 )); echo "$(1): $(2) in $$((t / 10)).$$((t % 10)) s"
# What a failed step of make win32 shows: the log's end and where the rest is.
win32_failed = { tail -n 30 $(WIN32_LOG); echo "make win32: failed; its whole output is in $(WIN32_LOG)"; exit 1; }
# $(call install,PURPOSE...): the missing packages of those purposes of tools/packages.txt.
install = tools/install-packages $(1)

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
