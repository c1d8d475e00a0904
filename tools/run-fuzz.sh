#!/usr/bin/env bash
# Runs the libFuzzer programs of a build (bin/fuzz_*) one after the other,
# FUZZ_SECONDS each, at the lowest CPU priority, and prints one table: inputs
# tried, CPU seconds the fuzzer got, coverage (edges and features), corpus
# size, findings.
# Usage: run-fuzz.sh BUILD_DIR [target names, e.g. ini_file numbers]
# Logs stay in BUILD_DIR/fuzz-logs, new inputs in BUILD_DIR/corpus/<name>,
# inputs that failed in BUILD_DIR/findings.
set -euo pipefail
build="${1:-build-fuzz}"
shift || true
seconds="${FUZZ_SECONDS:-60}"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
logs="$build/fuzz-logs"
mkdir -p "$logs" "$build/findings"

names=("$@")
if [[ ${#names[@]} -eq 0 ]]; then
  shopt -s nullglob
  for p in "$build"/bin/fuzz_*; do
    names+=("$(basename "$p" | sed 's/^fuzz_//')")
  done
fi
if [[ ${#names[@]} -eq 0 ]]; then
  echo "No fuzz programs in $build/bin." >&2
  exit 1
fi

# Longest input per target. Short inputs keep the fuzzer fast; costs that
# grow with the size are pinned by the large inputs the normal tests' replay
# makes (MadeInput beside each check); longer seeds are cut to this length.
# A skin must be long enough to inflate past its cap.
max_len() {
  case "$1" in
    numbers) echo 256 ;;
    skin_file) echo 32768 ;;
    *) echo 8192 ;;
  esac
}

summary="$build/fuzz-summary.md"
{
  echo "| Target | Seconds | CPU seconds | Inputs tried | Coverage (edges) | Features | Corpus | Findings |"
  echo "|---|---|---|---|---|---|---|---|"
} >"$summary"

status=0
for name in "${names[@]}"; do
  program="$build/bin/fuzz_$name"
  [[ -x "$program" ]] || { echo "no program $program" >&2; status=1; continue; }
  mkdir -p "$build/corpus/$name"
  options=(-max_total_time="$seconds" -max_len="$(max_len "$name")" -timeout=60 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$build/findings/$name-")
  dict="$source_dir/tests/fuzz/$name.dict"
  [[ -f "$dict" ]] && options+=(-dict="$dict")
  echo "Fuzzing $name for $seconds s ..." >&2
  findings=0
  TIMEFORMAT=%U
  if ! { time nice -n 19 "$program" "${options[@]}" "$build/corpus/$name" "$source_dir/tests/fuzz/corpus/$name" \
      >"$logs/$name.log" 2>&1; } 2>"$logs/$name.cpu"; then
    findings=1
    status=1
    echo "$name found a fault; see $logs/$name.log and $build/findings" >&2
  fi
  cpu=$(tail -1 "$logs/$name.cpu" | cut -d. -f1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$logs/$name.log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  echo "| $name | $seconds | ${cpu:-?} | ${runs:-?} | ${cov:-?} | ${ft:-?} | ${corp:-?} | $findings |" >>"$summary"
done
cat "$summary"
exit $status
