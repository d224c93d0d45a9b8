# The front door: `make run` builds and runs hashbench, `make test` runs every test stage and
# ends in a verdict, `make help` lists every target. Each target first installs the Debian
# packages it needs that are missing (tools/install-packages: as root with apt-get, otherwise
# it prints the commands). Any CMake generator (CMAKE_GENERATOR=Ninja) and any BUILD path work.

BUILD          ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD     ?= build-fuzz
ARM64_BUILD    ?= build-arm64
S390X_BUILD    ?= build-s390x
WIN32_BUILD    ?= build-win32
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
# Extra options for a configure step, e.g. CMAKE_ARGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE.
CMAKE_ARGS     ?=
# Neither this make nor the makefiles CMake generates under it say "Entering directory".
MAKEFLAGS += --no-print-directory

# --- Packages: one list per purpose, each target installs the lists it needs (and the foreign
# architectures they need) in one step: $(call install,PURPOSE...).
PACKAGES_run     := cmake make g++ zlib1g-dev libdeflate-dev libisal-dev
# The suite's peers (suite/peers/; ISA-L's is the program's own library), which the suite
# times and the tests check. Those that install beside another architecture's (Multi-Arch: same),
# with their libraries, and those that do not, with theirs, which a cross build unpacks.
PEERS_multiarch      := libxxhash-dev libmurmurhash-dev libmetrohash-dev
PEERS_multiarch_libs := libxxhash0 libmurmurhash2 libmetrohash1
PEERS_single         := libfarmhash-dev libfarmhash0 libhighwayhash-dev libhighwayhash0
PACKAGES_peers   := $(PEERS_multiarch) $(filter %-dev,$(PEERS_single))
# GoogleTest, abseil's CityHash as the reference, patchelf for the loader tests, Python for the
# script tests.
PACKAGES_test    := libgtest-dev libgmock-dev libabsl-dev patchelf python3 $(PACKAGES_peers)
PACKAGES_bench   := libbenchmark-dev libabsl-dev python3 $(PACKAGES_peers)
PACKAGES_chart   := python3 python3-matplotlib
# Google Benchmark's comparison tool, and SciPy for its U test.
PACKAGES_compare := python3 libbenchmark-tools python3-scipy
PACKAGES_fuzz    := clang libclang-rt-14-dev libabsl-dev
# The cross compilers, qemu-user and arm64's libraries, which install beside the host's.
ARCHES_cross     := arm64 s390x
PACKAGES_cross   := g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user \
                    zlib1g-dev:arm64 libdeflate-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 \
                    libabsl-dev:arm64 libbenchmark-dev:arm64 $(addsuffix :arm64,$(PEERS_multiarch))
# MinGW-w64, and Wine, whose 32-bit part needs i386.
ARCHES_win32     := i386
PACKAGES_win32   := g++-mingw-w64-i686-posix binutils-mingw-w64-i686 libz-mingw-w64-dev \
                    googletest wine wine32 dpkg-dev
PURPOSES := run test bench chart compare fuzz cross win32
space := $(subst ,, )
install = tools/install-packages $(foreach p,$(1),$(addprefix --arch=,$(ARCHES_$(p))) $(PACKAGES_$(p)))

# What cannot be installed beside the host's packages, unpacked into a sysroot in the build
# tree (qemu runs the tests from it too): ISA-L, FarmHash and HighwayHash have no multiarch
# support, and s390x's libc lags the host's point release, so none of its packages can be
# installed.
ARM64_SYSROOT := libisal-dev libisal2 $(PEERS_single)
# On big-endian s390x two peers compute other functions than their own projects define, and
# fail their known answers: MetroHash reads its input's words in the machine's byte order, and
# HighwayHash's portable code (Debian's 2020 snapshot) is wrong from 2 bytes on. That build
# leaves them out and does not unpack them.
S390X_LEAVE_OUT := metrohash highwayhash
S390X_SYSROOT := libc6 libgcc-s1 libstdc++6 zlib1g zlib1g-dev libdeflate0 libdeflate-dev \
                 libisal2 libisal-dev libgtest-dev libgmock-dev libabsl-dev libabsl20220623 \
                 $(filter-out $(foreach p,$(S390X_LEAVE_OUT),lib$(p)%), \
                   $(PEERS_multiarch) $(PEERS_multiarch_libs) $(PEERS_single))
# The Windows DLLs are built from these Debian source packages (abseil's is the tests' CityHash
# reference), fetched into build-win32/src.
WIN32_SOURCES := libdeflate libisal abseil

# --- Settings
# Seconds per fuzz target: `make fuzz` runs 60, `make test` (and so CI) 30.
FUZZ_SECONDS      ?= 60
TEST_FUZZ_SECONDS ?= 30
# Debian's interpreter, which has python3-matplotlib and python3-scipy (not one earlier on PATH).
PYTHON := /usr/bin/python3
# Nine repetitions of every benchmark in random order, so that a slow spell of a shared machine
# spreads over many benchmarks instead of spoiling one, and so that `make compare` has enough
# samples for its U test. The JSON keeps every repetition; about two minutes.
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
# Google Benchmark's suite runs on arm64 as a smoke test only: speed under emulation means
# nothing, but every benchmark still checks its routine's result first (and a peer its
# project's known answers).
ARM64_BENCH_FILTER := ^BM_(CRC32Calc|crc32cfast|CityHash64|ref_crc32c_instruction|ref_read_limit|isal_crc32_iscsi|XXH3_64bits|farmhash_Hash64|MurmurHash3_x64_128|MetroHash64|HighwayHash64)/random/off3/(1|64|4096)$$
# The stages of `make test`, in order.
TEST_STAGES := test-release test-sanitize test-win32 test-arm64 test-s390x test-fuzz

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

.DEFAULT_GOAL := run
.PHONY: help run test $(TEST_STAGES) fuzz bench bench-configure chart compare win32 clean deps

help: ## this list
	@echo "Targets (each installs the Debian packages it needs first):"
	@sed -n 's/^\([a-z0-9-]*\):.*## \(.*\)$$/\1\t\2/p' $(MAKEFILE_LIST) | \
	  awk -F'\t' '{ printf "  make %-15s %s\n", $$1, $$2 }'
	@echo "Settings: BUILD=$(BUILD) JOBS=$(JOBS) CXX=... (a build directory keeps its compiler)"
	@echo "  bench: BENCH_CPU=N BENCH_FILTER=REGEX BENCH_ARGS=...  chart: PARTIAL=1"
	@echo "  compare: A=build/old.json B=build/bench.json ALPHA=$(ALPHA)  fuzz: FUZZ_SECONDS=$(FUZZ_SECONDS)"

run: ## build (Release, -O2) and run build/hashbench
	@$(call install,run)
	@$(call check_compiler,$(BUILD))
	@mkdir -p $(BUILD)
	@{ $(call configure,$(BUILD),,-DCMAKE_BUILD_TYPE=Release -DHASHBENCH_TESTS=OFF -DHASHBENCH_BENCHMARKS=OFF) && \
	   $(call build,$(BUILD),hashbench); } >$(BUILD)/run-build.log 2>&1; \
	  status=$$?; $(call quiet,$(BUILD)/run-build.log); exit $$status
	@$(BUILD)/hashbench

test: ## every test stage, a line as each starts and ends, and a verdict (see docs/testing.md)
	@MAKE="$(MAKE)" tools/test-stages $(BUILD)/test.log $(TEST_STAGES)

test-release: ## the release build's tests with CTest
	@$(call install,run test bench chart compare)
	@$(call check_compiler,$(BUILD))
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release -DHASHBENCH_TESTS=ON -DHASHBENCH_BENCHMARKS=ON)
	$(call build,$(BUILD))
	$(call ctest,$(BUILD))

test-sanitize: ## the tests under AddressSanitizer and UBSan, in build-sanitize/
	@$(call install,run test)
	@$(call check_compiler,$(SANITIZE_BUILD))
	$(call configure,$(SANITIZE_BUILD),-DCMAKE_BUILD_TYPE=Release -DHASHBENCH_SANITIZE=ON \
	  -DHASHBENCH_TESTS=ON -DHASHBENCH_BENCHMARKS=OFF)
	$(call build,$(SANITIZE_BUILD))
	UBSAN_OPTIONS=print_stacktrace=1 $(call ctest,$(SANITIZE_BUILD))

fuzz: ## the fuzz targets (clang), FUZZ_SECONDS each, in build-fuzz/
	@$(call install,run fuzz)
	$(call configure,$(FUZZ_BUILD),-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DHASHBENCH_FUZZ=ON -DHASHBENCH_TESTS=OFF -DHASHBENCH_BENCHMARKS=OFF)
	$(call build,$(FUZZ_BUILD))
	tests/fuzz/run.sh $(FUZZ_SECONDS) $(FUZZ_BUILD)

test-fuzz: FUZZ_SECONDS = $(TEST_FUZZ_SECONDS)
test-fuzz: fuzz ## the fuzz targets for TEST_FUZZ_SECONDS each, as make test runs them

test-arm64: ## the arm64 cross build's tests under qemu-user
	@$(call install,cross)
	tools/unpack-sysroot arm64 $(ARM64_BUILD)/sysroot $(ARM64_SYSROOT)
	$(call configure,$(ARM64_BUILD),-DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake -DHASHBENCH_SYSROOT=$(abspath $(ARM64_BUILD))/sysroot)
	$(call build,$(ARM64_BUILD))
	$(call ctest,$(ARM64_BUILD))
	qemu-aarch64 -L $(ARM64_BUILD)/sysroot $(ARM64_BUILD)/suite/hashbench_benchmarks \
	  --benchmark_filter='$(ARM64_BENCH_FILTER)' --benchmark_min_time=0.001

test-s390x: ## the big-endian s390x cross build's tests under qemu-user
	@$(call install,cross)
	tools/unpack-sysroot s390x $(S390X_BUILD)/sysroot $(S390X_SYSROOT)
	$(call configure,$(S390X_BUILD),-DCMAKE_BUILD_TYPE=Release -DHASHBENCH_BENCHMARKS=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/s390x-linux-gnu.cmake -DHASHBENCH_SYSROOT=$(abspath $(S390X_BUILD))/sysroot \
	  '-DHASHBENCH_LEAVE_OUT=$(subst $(space),;,$(strip $(S390X_LEAVE_OUT)))')
	$(call build,$(S390X_BUILD))
	$(call ctest,$(S390X_BUILD))

# The suite: its progress on the console, its whole record in build/bench.json (its context and
# Google Benchmark's console table in build/bench.txt), a summary on the console, then the check
# that the report's microseconds agree with the suite's figures. A suite that found a wrong
# result still gets its summary.
bench: bench-configure ## the benchmark suite: build/bench.json, a summary, the report check
	@$(call build,$(BUILD),hashbench hashbench_benchmarks) >$(BUILD)/bench-build.log 2>&1; \
	  status=$$?; $(call quiet,$(BUILD)/bench-build.log); exit $$status
	@echo "Running the suite$(if $(BENCH_CPU), on processor $(BENCH_CPU))$(if $(BENCH_FILTER), for /$(BENCH_FILTER)/)..."
	@status=0; $(if $(BENCH_CPU),taskset -c $(BENCH_CPU)) $(BUILD)/suite/hashbench_benchmarks --progress $(BENCH_ARGS) \
	  $(if $(BENCH_FILTER),--benchmark_filter='$(BENCH_FILTER)') \
	  --benchmark_out=$(BUILD)/bench.json.new --benchmark_out_format=json >$(BUILD)/bench.txt || status=$$?; \
	if ! grep -q '"benchmarks"' $(BUILD)/bench.json.new 2>/dev/null; then \
	  rm -f $(BUILD)/bench.json.new; \
	  echo "make bench: the suite wrote no record (exit $$status; $(BUILD)/bench.txt has its output); $(BUILD)/bench.json is as it was" >&2; \
	  tail -n 3 $(BUILD)/bench.txt >&2; exit 1; \
	fi; \
	mv $(BUILD)/bench.json.new $(BUILD)/bench.json; \
	$(PYTHON) suite/scripts/summary.py $(BUILD)/bench.json && exit $$status
	$(PYTHON) suite/scripts/report_check.py $(if $(BENCH_CPU),--cpu $(BENCH_CPU)) \
	  $(BUILD)/suite/hashbench_benchmarks $(BUILD)/hashbench

# build/ as `make bench` configures it when new: the suite without the tests, so that it needs
# only its own packages.
bench-configure:
	@$(call install,run bench)
	@mkdir -p $(BUILD)
	@$(call check_compiler,$(BUILD))
	@$(call configure,$(BUILD),-DHASHBENCH_BENCHMARKS=ON,-DCMAKE_BUILD_TYPE=Release -DHASHBENCH_TESTS=OFF) \
	  >$(BUILD)/bench-configure.log 2>&1 || { $(call quiet,$(BUILD)/bench-configure.log); exit 1; }

# build/throughput.png from build/bench.json (running the suite first if there is none); a
# record of part of the suite only with PARTIAL=1.
chart: ## build/throughput.png from build/bench.json (PARTIAL=1 for part of a suite)
	@$(call install,chart)
	@test -f $(BUILD)/bench.json || { echo "No $(BUILD)/bench.json yet: running make bench first (about two minutes)"; \
	  $(MAKE) bench; }
	$(PYTHON) suite/scripts/chart.py $(if $(filter 1 yes true,$(PARTIAL)),--partial) $(BUILD)/bench.json $(BUILD)/throughput.png

compare: ## A=build/old.json B=build/bench.json: which routines differ beyond chance
	@$(call install,compare)
	@test -n "$(A)" && test -n "$(B)" || { echo "usage: make compare A=build/old.json B=build/bench.json"; exit 2; }
	@mkdir -p $(BUILD)
	$(PYTHON) suite/scripts/compare_runs.py --alpha $(ALPHA) $(A) $(B) $(BUILD)/compare.txt

# build-win32/dist is the folder a Windows user gets and the zip beside it the same folder
# zipped (see docs/windows.md); apt's and the build's output go to build-win32/win32.log.
win32: ## the 32-bit Windows build: build-win32/dist and its zip
	@mkdir -p $(WIN32_BUILD)
	@echo "make win32: packages, Debian sources and the build; their output goes to $(WIN32_LOG)"
	@{ $(call install,win32) && tools/fetch-sources $(WIN32_BUILD) $(WIN32_SOURCES) && \
	   $(call configure,$(WIN32_BUILD),-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/i686-w64-mingw32.cmake \
	     -DCMAKE_BUILD_TYPE=Release -DHASHBENCH_BENCHMARKS=OFF \
	     -DHASHBENCH_WIN32_SOURCES=$(abspath $(WIN32_BUILD))/src -DHASHBENCH_WINE_PREFIX=$(WINE_PREFIX)) && \
	   $(call build,$(WIN32_BUILD)) && $(call build,$(WIN32_BUILD),dist); } >$(WIN32_LOG) 2>&1 || \
	 { tail -n 30 $(WIN32_LOG); echo "make win32: failed; its whole output is in $(WIN32_LOG)"; exit 1; }
	@echo "The Windows folder: $(WIN32_BUILD)/dist/"
	@echo "Zipped: $$(ls -t $(WIN32_BUILD)/hashbench*-win32.zip | head -n 1)"

# The cross-built unit tests under Wine (CTest runs them through tests/wine.sh), then the Linux
# harness running dist/hashbench.exe as a user would, from a small native build of its own.
test-win32: win32 ## the Windows build's tests under Wine
	@$(call install,run test)
	tests/wine.sh --start $(WINE_PREFIX)
	$(call ctest,$(WIN32_BUILD))
	$(call configure,$(WIN32_BUILD)/harness,-DCMAKE_BUILD_TYPE=Release -DHASHBENCH_BENCHMARKS=OFF \
	  -DHASHBENCH_WIN32_DIST=$(abspath $(WIN32_BUILD))/dist -DHASHBENCH_WINE_PREFIX=$(WINE_PREFIX))
	$(call build,$(WIN32_BUILD)/harness,win32_binary_test)
	$(call ctest,$(WIN32_BUILD)/harness) -R '^win32\.'

deps: ## install the packages of every target
	@$(call install,$(PURPOSES))

clean: ## remove every build directory
	-WINEPREFIX=$(WINE_PREFIX) wineserver -k 2>/dev/null
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(ARM64_BUILD) $(S390X_BUILD) $(WIN32_BUILD)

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
