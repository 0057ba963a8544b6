# The two commands that matter: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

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
