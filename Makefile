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
        deps deps-run deps-test deps-bench deps-chart deps-compare deps-fuzz \
        win32 test-win32 deps-win32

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

# Every test: the release build, the same tests under AddressSanitizer and UBSan, the Windows
# build under Wine, the cross builds' tests under qemu-user, then fuzzing.
test: test-release test-sanitize test-win32 test-arm64 test-s390x ## every test (see README)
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
	  --benchmark_out=$(BUILD)/bench.json.new --benchmark_out_format=json >$(BUILD)/bench.txt || status=$$?; \
	if ! grep -q '"benchmarks"' $(BUILD)/bench.json.new 2>/dev/null; then \
	  rm -f $(BUILD)/bench.json.new; \
	  echo "make bench: the suite wrote no record (exit $$status; $(BUILD)/bench.txt has its output); $(BUILD)/bench.json is as it was" >&2; \
	  tail -n 3 $(BUILD)/bench.txt >&2; exit 1; \
	fi; \
	mv $(BUILD)/bench.json.new $(BUILD)/bench.json; \
	$(PYTHON) benchmarks/summary.py $(BUILD)/bench.json && exit $$status
	$(PYTHON) benchmarks/report_check.py $(if $(BENCH_CPU),--cpu $(BENCH_CPU)) \
	  ./$(BUILD)/benchmarks/hashbench_benchmarks ./$(BUILD)/hashbench

# build/throughput.png from build/bench.json (running the suite first if there is none); a
# record of part of the suite only with PARTIAL=1.
chart: deps-chart ## build/throughput.png from build/bench.json (PARTIAL=1 for part of a suite)
	@test -f $(BUILD)/bench.json || { echo "No $(BUILD)/bench.json yet: running make bench first (about two minutes)"; \
	  $(MAKE) --no-print-directory bench; }
	$(PYTHON) benchmarks/chart.py $(if $(filter 1 yes true,$(PARTIAL)),--partial) $(BUILD)/bench.json $(BUILD)/throughput.png

compare: deps-compare ## A=old.json B=new.json: which benchmarks differ significantly
	@test -n "$(A)" && test -n "$(B)" || { echo "usage: make compare A=old.json B=new.json"; exit 2; }
	@mkdir -p $(BUILD)
	$(PYTHON) benchmarks/compare_runs.py --alpha $(ALPHA) $(A) $(B) $(BUILD)/compare.txt

clean: ## remove every build directory
	-$(WINE_ENV) wineserver -k 2>/dev/null
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WIN32_BUILD)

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

deps: deps-win32 deps-cross ## install the packages of every target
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

# --- arm64 and big-endian s390x: Debian's cross compilers, the tests run under qemu-user.
# arm64's libraries install beside the host's as multiarch packages, except ISA-L, which has no
# multiarch support (its arm64 package would remove the amd64 one). s390x's libc lags the host's
# point release, so none of its packages can be installed. What cannot be installed is
# downloaded and unpacked into a sysroot in the build tree, which qemu also runs the tests from.
ARM64_BUILD := build-arm64
S390X_BUILD := build-s390x
CROSS_PACKAGES := g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user
ARM64_PACKAGES := zlib1g-dev:arm64 libdeflate-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 \
                  libabsl-dev:arm64 libbenchmark-dev:arm64
ARM64_SYSROOT_PACKAGES := libisal-dev libisal2
S390X_SYSROOT_PACKAGES := libc6 libgcc-s1 libstdc++6 zlib1g zlib1g-dev libdeflate0 libdeflate-dev \
                          libisal2 libisal-dev libgtest-dev libgmock-dev libabsl-dev libabsl20220623
APT_GET := apt-get -o DPkg::Lock::Timeout=1200
# Google Benchmark's suite runs on arm64 as a smoke test only: speed under emulation means
# nothing, but every benchmark still checks its routine's result first.
ARM64_BENCH_FILTER := ^BM_(CRC32Calc|crc32cfast|CityHash64)/random/off3/(1|64|4096)$$

.PHONY: test-arm64 test-s390x deps-cross clean-cross

test-arm64: deps-cross $(ARM64_BUILD)/sysroot/.complete ## the arm64 cross build's tests under qemu-user
	cmake -S . -B $(ARM64_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake -DHASHBENCH_SYSROOT=$(abspath $(ARM64_BUILD))/sysroot
	cmake --build $(ARM64_BUILD) -j$(JOBS) $(NO_DIRECTORIES)
	cd $(ARM64_BUILD) && ctest --output-on-failure -j$(JOBS)
	qemu-aarch64 -L $(ARM64_BUILD)/sysroot $(ARM64_BUILD)/benchmarks/hashbench_benchmarks \
	  --benchmark_filter='$(ARM64_BENCH_FILTER)' --benchmark_min_time=0.001

test-s390x: deps-cross $(S390X_BUILD)/sysroot/.complete ## the big-endian s390x cross build's tests under qemu-user
	cmake -S . -B $(S390X_BUILD) -DCMAKE_BUILD_TYPE=Release -DHASHBENCH_BENCHMARKS=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/s390x-linux-gnu.cmake -DHASHBENCH_SYSROOT=$(abspath $(S390X_BUILD))/sysroot
	cmake --build $(S390X_BUILD) -j$(JOBS) $(NO_DIRECTORIES)
	cd $(S390X_BUILD) && ctest --output-on-failure -j$(JOBS)

# The cross compilers, qemu-user and arm64's multiarch libraries; both architectures are added
# to dpkg, so that apt knows their packages.
deps-cross:
	@missing=""; \
	for p in $(CROSS_PACKAGES) $(ARM64_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	arches="$$(dpkg --print-foreign-architectures)"; \
	for a in arm64 s390x; do echo "$$arches" | grep -qx $$a || missing="$$missing dpkg:$$a"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    dpkg --add-architecture arm64 && dpkg --add-architecture s390x && \
	    $(APT_GET) update && DEBIAN_FRONTEND=noninteractive $(APT_GET) install -y --no-install-recommends \
	      $(CROSS_PACKAGES) $(ARM64_PACKAGES); \
	  else \
	    echo "The arm64 and s390x builds need these Debian packages. Install them with:"; \
	    echo "  sudo dpkg --add-architecture arm64 && sudo dpkg --add-architecture s390x"; \
	    echo "  sudo apt-get update && sudo apt-get install $(CROSS_PACKAGES) $(ARM64_PACKAGES)"; \
	    exit 1; \
	  fi; \
	fi

# $(call sysroot,ARCH,PACKAGES,DIR): downloads the packages of that architecture and unpacks them
# into DIR. Their absolute symbolic links are made relative, so that they point into DIR. A
# change of this file (of the package lists) unpacks them anew.
define sysroot
	rm -rf $(3) $(3).debs && mkdir -p $(3).debs
	cd $(3).debs && $(APT_GET) -o APT::Sandbox::User=root download $(addsuffix :$(1),$(2))
	for deb in $(3).debs/*.deb; do dpkg-deb -x $$deb $(3) || exit 1; done
	cd $(3) && find . -type l -lname '/*' | while read -r link; do \
	  ln -sfn "$$(realpath -m --relative-to="$$(dirname "$$link")" ".$$(readlink "$$link")")" "$$link"; \
	done
	rm -rf $(3).debs
	touch $(3)/.complete
endef

$(ARM64_BUILD)/sysroot/.complete: Makefile | deps-cross
	$(call sysroot,arm64,$(ARM64_SYSROOT_PACKAGES),$(ARM64_BUILD)/sysroot)

$(S390X_BUILD)/sysroot/.complete: Makefile | deps-cross
	$(call sysroot,s390x,$(S390X_SYSROOT_PACKAGES),$(S390X_BUILD)/sysroot)

clean: clean-cross
clean-cross:
	rm -rf $(ARM64_BUILD) $(S390X_BUILD)

# --- Windows: a 32-bit build with MinGW-w64, tested under Wine ---------------------------------
# build-win32/dist is the folder a Windows user gets (hashbench.exe and its four DLLs), and
# build-win32/hashbench-win32.zip the same folder zipped. libzlib1.dll and libcrc32.dll are built
# from Debian's libdeflate and libisal source packages (abseil's is the tests' CityHash
# reference), fetched into build-win32/src by apt's own client with a private sources list and
# state, signatures checked, so the machine's apt set-up stays as it is. Wine needs the i386
# architecture, which is added when it is missing.
WIN32_BUILD    := build-win32
WIN32_PACKAGES := g++-mingw-w64-i686-posix binutils-mingw-w64-i686 libz-mingw-w64-dev \
                  googletest wine wine32 dpkg-dev
WIN32_SOURCES  := libdeflate libisal abseil
WIN32_APT      := $(CURDIR)/$(WIN32_BUILD)/apt
WIN32_APT_OPTS := -o Dir::Etc::SourceList=$(WIN32_APT)/sources.list \
                  -o Dir::Etc::SourceParts=$(WIN32_APT)/sources.list.d \
                  -o Dir::State=$(WIN32_APT)/state -o Dir::Cache=$(WIN32_APT)/cache \
                  -o Dir::State::status=/var/lib/dpkg/status -o APT::Sandbox::User=root
# Wine only ever sees the prefix inside the build tree (tests/wine.sh sets up every run).
WINE_PREFIX    := $(CURDIR)/$(WIN32_BUILD)/wineprefix
WINE_ENV       := WINEPREFIX=$(WINE_PREFIX) WINEARCH=win32 WINEDEBUG=-all

win32: deps-win32 ## the 32-bit Windows build: build-win32/dist and its zip
	cmake -S . -B $(WIN32_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DHASHBENCH_BENCHMARKS=OFF \
	  -DHASHBENCH_WIN32_SOURCES=$(CURDIR)/$(WIN32_BUILD)/src -DHASHBENCH_WINE_PREFIX=$(WINE_PREFIX)
	cmake --build $(WIN32_BUILD) -j$(JOBS) $(NO_DIRECTORIES)
	cmake --build $(WIN32_BUILD) --target dist $(NO_DIRECTORIES)

# The cross-built unit tests under Wine (CTest runs them through tests/wine.sh), then the Linux
# harness running dist/hashbench.exe as a user would, from a small native build of its own.
test-win32: win32 deps-run deps-test ## the Windows build's tests under Wine
	tests/wine.sh --start $(WINE_PREFIX)
	cd $(WIN32_BUILD) && ctest --output-on-failure -j$(JOBS)
	cmake -S . -B $(WIN32_BUILD)/harness -DCMAKE_BUILD_TYPE=Release -DHASHBENCH_BENCHMARKS=OFF \
	  -DHASHBENCH_WIN32_DIST=$(CURDIR)/$(WIN32_BUILD)/dist -DHASHBENCH_WINE_PREFIX=$(WINE_PREFIX)
	cmake --build $(WIN32_BUILD)/harness -j$(JOBS) --target win32_binary_test $(NO_DIRECTORIES)
	cd $(WIN32_BUILD)/harness && ctest --output-on-failure -j$(JOBS) -R '^win32\.'

deps-win32:
	@dpkg --print-foreign-architectures | grep -qx i386 || { \
	  if [ "$$(id -u)" = 0 ]; then dpkg --add-architecture i386; \
	  else echo "Wine's 32-bit part needs the i386 architecture: sudo dpkg --add-architecture i386"; exit 1; fi; }
	@missing=""; \
	for p in $(WIN32_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get -o DPkg::Lock::Timeout=1200 update && \
	    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=1200 install -y \
	      --no-install-recommends $$missing; \
	  else \
	    echo "The Windows build needs these Debian packages. Install them with:"; \
	    echo "  sudo apt-get install --no-install-recommends$$missing"; \
	    exit 1; \
	  fi; \
	fi
	@mkdir -p $(WIN32_APT)/sources.list.d $(WIN32_APT)/state/lists/partial \
	  $(WIN32_APT)/cache/archives/partial $(WIN32_BUILD)/src
	@echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
	  > $(WIN32_APT)/sources.list
	@for s in $(WIN32_SOURCES); do \
	  ls -d $(WIN32_BUILD)/src/$$s-*/ >/dev/null 2>&1 && continue; \
	  test -n "$$(ls $(WIN32_APT)/state/lists/*Sources* 2>/dev/null)" || \
	    apt-get $(WIN32_APT_OPTS) update || exit 1; \
	  (cd $(WIN32_BUILD)/src && apt-get $(WIN32_APT_OPTS) source $$s) || exit 1; \
	done
