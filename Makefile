# SPDX-License-Identifier: GPL-3.0-or-later
# Korvane: make run, make test, make bench.
BUILD ?= build
JOBS ?= $(shell nproc)
WERROR ?= OFF
CMAKE_FLAGS ?=
# Seconds of fuzzing that make test ends with (0: none).
FUZZ_SECONDS ?= 24
# make fuzz: inputs run by each target, the processes each uses (the
# processors it may use), and which targets (all when empty).
FUZZ_RUNS ?= 10000000
FUZZ_JOBS ?= $(shell nproc)
FUZZ_TARGETS ?=

.PHONY: all deps configure build run test fuzzers fuzz bench deb clean

all: build

deps:
	@tools/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Runs the terminal in the folder run/, where the shipped files are put on
# first use without overwriting the user's own.
run: build
	@mkdir -p run
	@for f in data/*; do [ -e "run/$$(basename $$f)" ] || cp -r "$$f" run/; done
	cd run && ../$(BUILD)/korvane $(ARGS)

# Tests that drive a real window or terminal in real time run one at a time,
# after the others, so that a busy machine does not disturb their timing.
SERIAL_TESTS ?= WindowMouseTest|WindowDisplayTest|TerminalFrontEndTest
# Seconds a test may run: one that hangs fails in minutes.
TEST_TIMEOUT ?= 300

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout $(TEST_TIMEOUT) -j $(JOBS) -E '$(SERIAL_TESTS)'
	@# ctest names the skipped tests but shows none of their output: why, once a reason.
	@awk '/: Skipped$$/ { getline reason; n[reason]++ } END { for (r in n) printf "Skipped, %d tests: %s\n", n[r], r }' \
	  $(BUILD)/Testing/Temporary/LastTest.log
	cd $(BUILD) && ctest --output-on-failure --timeout $(TEST_TIMEOUT) -R '$(SERIAL_TESTS)'
	@if [ "$(FUZZ_SECONDS)" != 0 ]; then $(MAKE) --no-print-directory fuzzers && \
	  fuzz/run $(BUILD)-fuzz $(FUZZ_SECONDS); fi

# The fuzz targets need clang and a build folder of their own.
fuzzers: deps
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DKORVANE_FUZZ=ON
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzzers

# The long run, ending with each target's count and rate (the rates and the
# time it takes are in HACKING.md).
fuzz: fuzzers
	fuzz/run $(BUILD)-fuzz --runs $(FUZZ_RUNS) --jobs $(FUZZ_JOBS) $(FUZZ_TARGETS)

# Seconds each fuzz target runs for its rate in make bench.
FUZZ_RATE_SECONDS ?= 20

bench: deps fuzzers
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
	fuzz/run $(BUILD)-fuzz --rate $(FUZZ_RATE_SECONDS)

# The Debian package korvane_<version>_<arch>.deb in this folder, built for
# /usr in a build folder of its own with Debian's hardening flags, then
# checked by lintian.
DEB_FLAGS = $(shell dpkg-buildflags --get CXXFLAGS) $(shell dpkg-buildflags --get CPPFLAGS)
DEB_LDFLAGS = $(shell dpkg-buildflags --get LDFLAGS) -Wl,-z,now
deb: deps
	cmake -S . -B $(BUILD)-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DKORVANE_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS="$(DEB_FLAGS)" -DCMAKE_C_FLAGS="$(DEB_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(DEB_LDFLAGS)"
	cmake --build $(BUILD)-deb -j $(JOBS)
	cd $(BUILD)-deb && cpack -G DEB
	cp $(BUILD)-deb/korvane_*.deb .
	lintian --fail-on error korvane_*.deb

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-deb
