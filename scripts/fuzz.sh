#!/usr/bin/env bash
# Fuzzing the readers of outside input: libFuzzer programs built with clang 14,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/ (see fuzz/).
#
#   scripts/fuzz.sh regress        run every kept regression input once
#   scripts/fuzz.sh run [SECONDS]  fuzz each target for SECONDS (default: $FUZZ_SECONDS or 60)
#
# FUZZ_TARGETS="save content" picks targets; JOBS sets the build's parallelism (default 4).
# The working corpus grows in build-fuzz/corpus/<target>, seeded from the shipped content and
# fuzz/seeds/. A crash exits non-zero and leaves its input in build-fuzz/crashes/.
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."

MODE=${1:-run}
SECONDS_EACH=${2:-${FUZZ_SECONDS:-60}}
TARGETS=${FUZZ_TARGETS:-save save_json content controller input sound}
BUILD=build-fuzz
JOBS=${JOBS:-4}

bash scripts/install-deps.sh fuzz
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREELPORT_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" >/dev/null
fi
if ! cmake --build "$BUILD" --target fuzz_targets -j "$JOBS" >"$BUILD/build.log" 2>&1; then
  grep -E 'error|Error' "$BUILD/build.log" | head -40
  echo "fuzz: the fuzz targets do not build (log: $BUILD/build.log)"
  exit 2
fi

# Reproducers too big to keep in the repository are written here on each run.
generated="$BUILD/regressions"
make_generated_inputs() {
  mkdir -p "$generated/content"
  # 12,000 levels of children (180 KB): overflowed the stack.
  { for _ in $(seq 12000); do printf '{"name": "N", "children": ['; done
    printf '{"name": "Leaf"}'
    for _ in $(seq 12000); do printf ']}'; done; } > "$generated/content/children-12000-deep.json"
  # 2 MiB of nested arrays: read whole, seconds and gigabytes before its error.
  { printf '{"objects": '; head -c $((1024 * 1024)) /dev/zero | tr '\0' '['
    head -c $((1024 * 1024)) /dev/zero | tr '\0' ']'; printf '}'; } > "$generated/content/arrays-2MiB.json"
}

# Seeds: the shipped files each target reads, and fuzz/seeds/<target>/.
seed_corpus() {
  local target=$1 corpus="$BUILD/corpus/$1"
  mkdir -p "$corpus"
  case $target in
    content)
      find content/scenes content/resources -name '*.json' -not -path '*/Animators/*' -exec cp -n {} "$corpus/" \; ;;
    controller)
      cp -n content/resources/Animators/*.json "$corpus/" ;;
    *)
      cp -n fuzz/seeds/"$target"/* "$corpus/" ;;
  esac
  cp -n fuzz/regressions/"$target"/* "$corpus/" 2>/dev/null || true
}

# Inputs a little past the largest real file of each kind, so mutations stay cheap.
max_len() {
  case $1 in
    save) echo 2048 ;; save_json) echo 2048 ;; input) echo 4096 ;; sound) echo 4200 ;;
    controller) echo 16384 ;; content) echo 32768 ;;
  esac
}

failed=0
for target in $TARGETS; do
  program="$BUILD/fuzz/${target}_fuzz"
  mkdir -p "$BUILD/crashes"
  case $MODE in
    regress)
      [ "$target" = content ] && make_generated_inputs
      inputs=(fuzz/regressions/"$target"/*)
      [ -d "$generated/$target" ] && inputs+=("$generated/$target"/*)
      echo "fuzz: $target: ${#inputs[@]} regression inputs"
      # Given no inputs, libFuzzer would fuzz on without end.
      [ ${#inputs[@]} -eq 0 ] && continue
      if ! "$program" -rss_limit_mb=2048 -timeout=30 "${inputs[@]}" >"$BUILD/crashes/$target-regress.log" 2>&1; then
        tail -40 "$BUILD/crashes/$target-regress.log"
        echo "fuzz: $target: a regression input FAILED (log: $BUILD/crashes/$target-regress.log)"
        failed=1
      fi
      ;;
    run)
      seed_corpus "$target"
      log="$BUILD/crashes/$target-run.log"
      if "$program" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$target")" \
          -print_final_stats=1 \
          -artifact_prefix="$BUILD/crashes/$target-" "$BUILD/corpus/$target" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz: $target: $runs inputs in ${SECONDS_EACH} s, no crash"
      else
        tail -60 "$log"
        echo "fuzz: $target: CRASH (input and log in $BUILD/crashes/)"
        failed=1
      fi
      ;;
    *)
      echo "usage: scripts/fuzz.sh regress | run [SECONDS]" >&2
      exit 2
      ;;
  esac
done
exit $failed
