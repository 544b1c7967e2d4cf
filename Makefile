# Drives CMake. `make` builds into build/, `make test` builds and runs every
# test, `make example` runs the bundled example, `make sanitize` builds with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ and runs
# every test there.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
SANBUILD ?= build-sanitize
EXAMPLE ?= examples/group4/group4.inp
EXAMPLE_OUT ?= $(BUILD)/example

.PHONY: all build test example sanitize clean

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

clean:
	rm -rf $(BUILD) $(SANBUILD)
