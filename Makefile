# The front door: `make run` builds and runs hashbench, `make test` runs every test.
# Both install what is missing first (Debian packages; as root via apt-get, otherwise the
# exact command is printed).

BUILD    := build
JOBS     := $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake make g++ zlib1g-dev libdeflate-dev libisal-dev \
            libgtest-dev libgmock-dev libbenchmark-dev libabsl-dev patchelf

.PHONY: run test benchmark deps configure clean

run: configure
	cmake --build $(BUILD) -j$(JOBS) --target hashbench
	./$(BUILD)/hashbench

test: configure
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

benchmark: configure
	cmake --build $(BUILD) -j$(JOBS) --target hashbench_benchmarks
	./$(BUILD)/benchmarks/hashbench_benchmarks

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
	rm -rf $(BUILD)
