# The two commands a newcomer needs: `make run` and `make test`.
# Everything else here is for developers.

SHELL      := /bin/bash
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
ifeq ($(CI),true)
CMAKE_ARGS += -DRID_WERROR=ON
endif
FUZZ_SECONDS ?= 30
# Leaks are errors, but for the one-time allocations named in the file.
LSAN_OPTIONS := suppressions=$(CURDIR)/scripts/leak-suppressions.txt:print_suppressions=0
# No test needs a D-Bus session bus: with none named, D-Bus (through Qt and
# SDL) tries to start one for the terminal's display, and what that failed
# start leaves behind would count as a leak.
NO_BUS := DBUS_SESSION_BUS_ADDRESS=disabled:
# The build's own progress lines are enough; the nested makes of CMake's
# generator would add two lines per target.
MAKEFLAGS  += --no-print-directory

.PHONY: all deps configure build run test sanitize fuzz bench bench-build clean format format-check package

all: build

deps:
	@bash scripts/install-deps.sh

# The benchmarks are built by `make bench` alone, in their own Release tree.
configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRID_BENCH=OFF $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the program and the demo it opens on, not every test.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target rid860 demo_data demo_plugins
	cd $(BUILD)/data/demo && exec ../../bin/rid860

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
		ctest --output-on-failure -j $(JOBS) --timeout 600

# The Debian package, build/rid860_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

sanitize: deps
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRID_SANITIZE=ON -DRID_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy $(NO_BUS) \
		ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=$(LSAN_OPTIONS) UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 900

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRID_FUZZ=ON \
		-DRID_TESTS=OFF -DRID_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@set -e; for f in build-fuzz/bin/fuzz_*; do \
		name=$$(basename $$f); \
		max=$$(awk -v n=$$name '$$1 == n { print $$2 }' fuzz/max_len); \
		if [ -z "$$max" ]; then echo "$$name has no -max_len in fuzz/max_len"; exit 1; fi; \
		echo "== $$name ($(FUZZ_SECONDS) s, -max_len=$$max)"; \
		mkdir -p build-fuzz/corpus/$$name; \
		log=build-fuzz/$$name.log; rc=0; \
		QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy $(NO_BUS) LSAN_OPTIONS=$(LSAN_OPTIONS) \
			$$f -max_len=$$max -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix=build-fuzz/$$name- build-fuzz/corpus/$$name >$$log 2>&1 || rc=$$?; \
		tail -n 12 $$log; \
		seeds=$$(grep -m 1 'INITED' $$log | grep -o 'cov: [0-9]*' | cut -d' ' -f2); \
		last=$$(grep -o 'cov: [0-9]*' $$log | tail -n 1 | cut -d' ' -f2); \
		echo "coverage of $$name: $${seeds:-?} edges from its corpus at the start, $${last:-?} after $(FUZZ_SECONDS) s"; \
		test $$rc -eq 0; \
	done

# Builds the benchmarks without running them, so that CI sees one that no longer compiles.
bench-build: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DRID_TESTS=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build build-bench -j $(JOBS)

bench: bench-build
	@set -e; for b in build-bench/bin/bench_*; do echo "== $$b"; QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy $$b; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, naming each place, where a tracked source differs from .clang-format.
format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf build build-sanitize build-fuzz build-bench
