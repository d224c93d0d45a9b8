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

# Every test: the release build, the same tests under AddressSanitizer and UBSan, the cross
# builds' tests under qemu-user, then fuzzing.
test: test-release test-sanitize test-arm64 test-s390x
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

test-arm64: deps-cross $(ARM64_BUILD)/sysroot/.complete
	cmake -S . -B $(ARM64_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake -DHASHBENCH_SYSROOT=$(abspath $(ARM64_BUILD))/sysroot
	cmake --build $(ARM64_BUILD) -j$(JOBS)
	cd $(ARM64_BUILD) && ctest --output-on-failure -j$(JOBS)
	qemu-aarch64 -L $(ARM64_BUILD)/sysroot $(ARM64_BUILD)/benchmarks/hashbench_benchmarks \
	  --benchmark_filter='$(ARM64_BENCH_FILTER)' --benchmark_min_time=0.001

test-s390x: deps-cross $(S390X_BUILD)/sysroot/.complete
	cmake -S . -B $(S390X_BUILD) -DCMAKE_BUILD_TYPE=Release -DHASHBENCH_BENCHMARKS=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/s390x-linux-gnu.cmake -DHASHBENCH_SYSROOT=$(abspath $(S390X_BUILD))/sysroot
	cmake --build $(S390X_BUILD) -j$(JOBS)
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
