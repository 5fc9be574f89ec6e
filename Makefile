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
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	@QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy $(NO_BUS) LSAN_OPTIONS=$(LSAN_OPTIONS) \
		bash scripts/run-fuzz.sh $(FUZZ_SECONDS) $(JOBS)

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
