# The two commands that matter: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# The shuffled runs' order; give SEED=N to repeat the order of a failed run.
SEED ?= $(shell shuf -i 1-99999 -n 1)
SEED := $(SEED)
# These run the built game in a process of its own, so they share no state in the test binary.
OWN_PROCESS_TESTS = WindowGameTest.*:ShippedGameTest.*:EndingTheGameTest.*

.PHONY: deps configure build run test bench fuzz fuzz-regress clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-game.sh $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@echo "reelport_tests three times in one process, shuffled with seed $(SEED)"
	@$(BUILD)/reelport_tests --gtest_shuffle --gtest_repeat=3 --gtest_random_seed=$(SEED) --gtest_brief=1 \
		--gtest_filter='-$(OWN_PROCESS_TESTS)'

bench: build
	@for b in $(BUILD)/bench/*_bench; do $$b; done

# Each fuzz target for FUZZ_SECONDS (default 60), then stops; see scripts/fuzz.sh.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/fuzz.sh regress
	@bash scripts/fuzz.sh run $(FUZZ_SECONDS)

fuzz-regress:
	@bash scripts/fuzz.sh regress

clean:
	@rm -rf $(BUILD)
