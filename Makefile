# Drives CMake. Every target first runs scripts/setup-deps, which installs
# what the machine lacks (apt-get, only when something is missing).
# `make example` builds the engine and the front end alone and runs the bundled
# example; `make` builds everything into build/, `make test` builds and runs
# every test, `make sanitize` builds with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs every test there.
# `make fuzz` builds the libFuzzer targets of fuzz/ with clang into
# build-fuzz/ and runs each for FUZZ_SECONDS seconds on a corpus seeded from
# tests/data/ and examples/; a finding fails the target.
# `make windows` cross-builds for Windows with MinGW-w64 (cmake/mingw-w64-*.cmake)
# into build-win64/ (x86-64) and build-win32/ (i686); `make windows-test` runs
# the Windows tests under Wine (see below).
# JOBS limits the parallel compile jobs (default: the number of processors).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
SANBUILD ?= build-sanitize
FUZZBUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= reader_fuzz run_fuzz
# Seeds too large to fuzz usefully: a whole 100-pile analysis takes most of
# the per-input time limit under the sanitizers. Whole-run seeds already take
# up to half a minute each there, so an input counts as hung after 300 s.
# The overloaded example is the example again, run into its failing steps.
FUZZ_SKIP_SEEDS ?= tests/data/group100_space.inp tests/data/group4_overload.inp
EXAMPLE ?= examples/group4/group4.inp
EXAMPLE_OUT ?= $(BUILD)/example
# The dependency check; `make SETUP=true ...` skips it.
SETUP ?= scripts/setup-deps
# The Windows builds. WIN_TEST_SHARDS: test processes run side by side under
# Wine (more than the cores: a test under Wine spends much of its time
# waiting on the Wine server, which the other shards fill). WIN_COMPARE: the comparison of Windows and Linux reports that
# `make windows-test` runs last, when it is there.
WIN64BUILD ?= build-win64
WIN32BUILD ?= build-win32
WIN_TEST_SHARDS ?= 6
WIN_COMPARE ?= tests/windows/compare-builds
WIN_COMPARE_JOBS ?= 2
WIN_COMPARE_WORK ?= $(WIN64BUILD)/compare
WINE ?= $(firstword $(wildcard /usr/lib/wine/wine64) wine64)
WINESERVER ?= $(firstword $(wildcard /usr/lib/wine/wineserver64) wineserver)
# Optimised like the Linux build (-O2, NDEBUG), without debug information;
# the DLL and the programs are linked stripped (-s: also of the runtimes'
# symbols and debug information), at 60 % of their size.
WIN_C_CONFIG = -DCMAKE_BUILD_TYPE=Release '-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG'
WIN_CONFIG = $(WIN_C_CONFIG) '-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG' \
	-DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s -DCMAKE_SHARED_LINKER_FLAGS_RELEASE=-s

.PHONY: all build test example sanitize fuzz clean windows windows-test windows-test-build windows-test-setup \
        windows-compare

all: build

# Configures a build tree once; the tests are switched on where they are run
# (the test suites need GoogleTest, the example does not).
define configure
	@test -f $(1)/CMakeCache.txt || cmake -S . -B $(1) $(2)
	$(if $(3),@grep -q '^KELMO_TESTS:STRING=$(3)$$' $(1)/CMakeCache.txt || cmake -S . -B $(1) -DKELMO_TESTS=$(3))
endef

build:
	@$(SETUP) --test
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMO_TESTS=ON,ON)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Only the library and the front end: no test or benchmark is compiled.
example:
	@$(SETUP)
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	cmake --build $(BUILD) -j $(JOBS) --target kelmo_cli
	$(BUILD)/kelmo run $(EXAMPLE) --out $(EXAMPLE_OUT)

sanitize:
	@$(SETUP) --test
	$(call configure,$(SANBUILD),-DCMAKE_BUILD_TYPE=Debug -DKELMO_SANITIZE=ON -DKELMO_TESTS=ON,ON)
	cmake --build $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Each target keeps its growing corpus in $(FUZZBUILD)/corpus/TARGET and writes
# a finding (crash-*, leak-*, timeout-*) into $(FUZZBUILD)/findings/.
fuzz:
	@$(SETUP) --fuzz
	$(call configure,$(FUZZBUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKELMO_FUZZ=ON -DKELMO_TESTS=OFF)
	cmake --build $(FUZZBUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@mkdir -p $(FUZZBUILD)/seeds $(FUZZBUILD)/findings
	@cp $(filter-out $(FUZZ_SKIP_SEEDS),$(wildcard tests/data/*.inp)) examples/*/*.inp $(FUZZBUILD)/seeds/
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZBUILD)/corpus/$$t; \
	  echo "== $$t: $(FUZZ_SECONDS) s"; \
	  OMP_NUM_THREADS=2 ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    $(FUZZBUILD)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=300 -rss_limit_mb=4096 \
	    -max_len=65536 -dict=fuzz/kelmo.dict -artifact_prefix=$(FUZZBUILD)/findings/$$t- \
	    -print_final_stats=1 $(FUZZBUILD)/corpus/$$t $(FUZZBUILD)/seeds \
	    2>$(FUZZBUILD)/$$t.log || { tail -60 $(FUZZBUILD)/$$t.log; exit 1; }; \
	  runs=$$(sed -n 's/^stat::number_of_executed_units: *//p' $(FUZZBUILD)/$$t.log); \
	  secs=$$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' $(FUZZBUILD)/$$t.log); \
	  echo "== $$t: $$runs runs in $$secs s, corpus $$(ls $(FUZZBUILD)/corpus/$$t | wc -l) inputs, no finding"; \
	done

# --- Windows ----------------------------------------------------------------
# `make windows` builds, in each of $(WIN64BUILD) (x86-64) and $(WIN32BUILD)
# (i686): kelmo.dll with its import library libkelmo.dll.a, and kelmo.exe,
# each linked with its C++, OpenMP and thread runtimes so that it imports
# only Windows' own DLLs (and kelmo.exe kelmo.dll), as objdump -p checks
# (cmake/pe-check.cmake); then their installation (cmake --install) in
# stage/, and in caller/ the C programs of tests/caller/ built against it.
# No test or benchmark is compiled and nothing runs: Wine is not needed.
#
# `make windows-test` also compiles the test suite for 64-bit Windows and
# runs it under Wine, in WIN_TEST_SHARDS processes side by side (GoogleTest's
# shards), then the C callers (64-bit), then $(WIN_COMPARE) when it is
# there; any failure fails the target. The 32-bit programs are built but
# not run (that needs a 32-bit Wine). Wine uses a prefix of the build's own,
# $(WIN64BUILD)/wine, and one wine server for the whole run.
windows:
	@$(SETUP) --windows
	$(windows_builds)

windows-test: windows-test-build
	$(call wine_session,\
	  (cd $(WIN64BUILD) && ctest --output-on-failure --no-tests=error -j $(WIN_TEST_SHARDS)) || rc=1; \
	  (cd $(WIN64BUILD)/caller && ctest --output-on-failure --no-tests=error) || rc=1; \
	  $(compare_builds) || rc=1)

windows-test-build:
	@$(SETUP) --windows-test
	$(windows_builds)
	$(call configure,$(WIN64BUILD),,ON)
	@grep -q '^KELMO_TEST_SHARDS:STRING=$(WIN_TEST_SHARDS)$$' $(WIN64BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(WIN64BUILD) -DKELMO_TEST_SHARDS=$(WIN_TEST_SHARDS)
	$(call find_wine,$(WIN64BUILD))
	$(call find_wine,$(WIN64BUILD)/caller)
	cmake --build $(WIN64BUILD) -j $(JOBS)
	$(compare_linux_build)

# The comparison of the Windows builds' reports with the Linux build's alone,
# with Wine set up as for the tests.
windows-compare: windows-test-setup
	$(call wine_session,$(compare_builds) || rc=1)

windows-test-setup:
	@$(SETUP) --windows-test
	$(windows_builds)
	$(compare_linux_build)

define windows_builds
	$(call windows_build,$(WIN64BUILD),x86_64)
	$(call windows_build,$(WIN32BUILD),i686)
endef

# One Windows build: $(1) the build folder, $(2) the toolchain's processor.
define windows_build
	$(call configure,$(1),-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-$(2).cmake $(WIN_CONFIG) -DKELMO_TESTS=OFF)
	cmake --build $(1) -j $(JOBS) --target kelmo kelmo_cli kelmo_pe_check
	cmake --install $(1) --prefix $(abspath $(1))/stage >/dev/null
	@test -f $(1)/caller/CMakeCache.txt || cmake -S tests/caller -B $(1)/caller \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-$(2).cmake $(WIN_C_CONFIG) -DKELMO_PREFIX=$(abspath $(1))/stage
	cmake --build $(1)/caller -j $(JOBS)
endef

# A build tree of $(1) configured while Wine was missing (`make windows`
# needs none) has no tests to run: configured again, it finds Wine.
define find_wine
	@grep -q '^KELMO_WINE:FILEPATH=/' $(1)/CMakeCache.txt || cmake $(1) >/dev/null
endef

# Runs $(WIN_COMPARE) when it is there: the Linux front end of $(BUILD) and
# the 64-bit Windows one under Wine (the script wants the loader's path),
# WIN_COMPARE_JOBS runs at a time, into WIN_COMPARE_WORK (replaced on every
# run; the list of accepted differences stays there). The script's other
# settings (THREADS, RUN_TIMEOUT, ...) come from the environment.
compare_builds = if [ -x $(WIN_COMPARE) ]; then \
	  echo "== $(WIN_COMPARE)"; \
	  LINUX_KELMO=$(abspath $(BUILD))/kelmo WIN_KELMO=$(abspath $(WIN64BUILD))/kelmo.exe \
	    WINE="$$(command -v $(WINE) || echo $(WINE))" JOBS=$(WIN_COMPARE_JOBS) \
	    WORK=$(abspath $(WIN_COMPARE_WORK)) $(WIN_COMPARE); \
	else echo "== no $(WIN_COMPARE): no comparison of reports"; fi

# The Linux front end that $(WIN_COMPARE) compares with, as `make example`
# builds it (nothing when there is no comparison).
define compare_linux_build
	@if [ -x $(WIN_COMPARE) ]; then \
	  test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1; \
	  cmake --build $(BUILD) -j $(JOBS) --target kelmo_cli; fi
endef

# Runs the shell commands $(1), which set rc=1 on a failure, under Wine's
# settings for the tests: the prefix $(WIN64BUILD)/wine (made on first use)
# and one wine server kept up for the whole run and stopped at its end.
define wine_session
	@export WINEPREFIX=$(abspath $(WIN64BUILD))/wine WINEDEBUG=-all \
	  WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'; \
	mkdir -p $$WINEPREFIX && $(WINESERVER) -w && $(WINESERVER) -p || exit 1; \
	$(WINE) wineboot --init >$(WIN64BUILD)/wineboot.log 2>&1 || \
	  { cat $(WIN64BUILD)/wineboot.log; $(WINESERVER) -k; exit 1; }; \
	rc=0; $(1); \
	$(WINESERVER) -k; exit $$rc
endef

clean:
	rm -rf $(BUILD) $(SANBUILD) $(FUZZBUILD) $(WIN64BUILD) $(WIN32BUILD)
