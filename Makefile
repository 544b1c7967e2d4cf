# Drives CMake. Every target first runs scripts/setup-deps, which installs
# what the machine lacks (apt-get, only when something is missing).
# `make example` builds the engine and the front end alone and runs the bundled
# example; `make` builds everything into build/, `make test` builds and runs
# every test, `make sanitize` builds with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs every test there.
# `make fuzz` builds the libFuzzer targets of fuzz/ with clang into
# build-fuzz/ and runs each for FUZZ_SECONDS seconds on a corpus seeded from
# tests/data/ and examples/; a finding fails the target.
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

.PHONY: all build test example sanitize fuzz clean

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

clean:
	rm -rf $(BUILD) $(SANBUILD) $(FUZZBUILD)
