# Drives CMake. `make` builds into build/, `make test` builds and runs every
# test, `make example` runs the bundled example, `make sanitize` builds with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ and runs
# every test there. `make fuzz` builds the libFuzzer targets of fuzz/ with
# clang into build-fuzz/ and runs each for FUZZ_SECONDS seconds on a corpus
# seeded from tests/data/ and examples/; a finding fails the target.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
SANBUILD ?= build-sanitize
FUZZBUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= reader_fuzz run_fuzz
# Seeds too large to fuzz usefully: a whole 100-pile analysis takes most of
# the per-input time limit under the sanitizers. Whole-run seeds already take
# up to half a minute each there, so an input counts as hung after 300 s.
FUZZ_SKIP_SEEDS ?= tests/data/group100_space.inp
EXAMPLE ?= examples/group4/group4.inp
EXAMPLE_OUT ?= $(BUILD)/example

.PHONY: all build test example sanitize fuzz clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

example: build
	$(BUILD)/kelmo run $(EXAMPLE) --out $(EXAMPLE_OUT); status=$$?; \
	echo "Reports written to $(EXAMPLE_OUT)/"; exit $$status

$(SANBUILD)/CMakeCache.txt:
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DKELMO_SANITIZE=ON

sanitize: $(SANBUILD)/CMakeCache.txt
	cmake --build $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

$(FUZZBUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKELMO_FUZZ=ON

# Each target keeps its growing corpus in $(FUZZBUILD)/corpus/TARGET and writes
# a finding (crash-*, leak-*, timeout-*) into $(FUZZBUILD)/findings/.
fuzz: $(FUZZBUILD)/CMakeCache.txt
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
