# The two set-up commands: `make run` and `make test`. Everything else is
# for developers.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: run test build deps configure bench format demo package windows package-windows test-windows fuzz clean

deps:
	@tools/setup-deps.sh base

# One build folder for the program and the tests: the test build uses
# sanitizers and warnings as errors, and the program built there is the same.
configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_SANITIZE=ON -DTARNWICK_WERROR=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run-program.sh $(BUILD)/bin/tarnwick

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Benchmarks are built without sanitizers so that their figures mean something.
bench: deps
	@tools/setup-deps.sh bench
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-bench -j $(JOBS) --target benchmarks
	@tools/run-benchmarks.sh build-bench

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-bench build-windows

# Tries every feature offline: the program against the local demo service.
demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tarnwick demo-service
	@tools/run-demo.sh $(BUILD)

# The .deb: a plain Release build (no sanitizers, no tests) in its own folder.
package: deps
	@cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF -DTARNWICK_BENCH=OFF >/dev/null
	@cmake --build build-package -j $(JOBS)
	@cd build-package && cpack -G DEB

# Every libFuzzer target (clang from Debian), FUZZ_SECONDS each, one after
# the other and at the lowest priority; FUZZ_TARGETS picks some (names as in
# tests/fuzz/corpus). New inputs go to build-fuzz/corpus/<name>, findings to
# build-fuzz/findings; the seeds in tests/fuzz/corpus are replayed by the
# normal tests.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz:
	@tools/setup-deps.sh fuzz
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTARNWICK_CORE_ONLY=ON -DTARNWICK_FUZZ=ON -DTARNWICK_SANITIZE=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	@FUZZ_SECONDS=$(FUZZ_SECONDS) tools/run-fuzz.sh build-fuzz $(FUZZ_TARGETS)

# The whole program and its tests cross-built for Windows, against a Qt for
# Windows built once from Debian's sources (tools/build-qt-windows.sh, cached
# in ~/.cache/tarnwick; TARNWICK_QT_WINDOWS_PACK names a packed copy to use).
windows:
	@JOBS=$(JOBS) tools/build-windows.sh build-windows

# The tests of the Windows build, run under Wine.
test-windows:
	@JOBS=$(JOBS) tools/test-windows.sh build-windows

# The Windows installer and the portable zip, in build-windows/packages.
package-windows: windows
	@cd build-windows && cpack -C Release
