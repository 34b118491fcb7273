#!/usr/bin/env bash
# Runs one benchmark of two builds in turn, a few rounds, and prints each
# case's median wall time for both side by side: on a machine that others
# share, only figures taken in the same minutes compare.
#
#   bench/compare-builds.sh BEFORE_BIN AFTER_BIN BENCHMARK [ROUNDS] [FILTER]
#   bench/compare-builds.sh old/bin build-rel/bin stations_bench 5 'LoadAnd.*/200000'
#
# BEFORE_BIN and AFTER_BIN are bin/ folders of two Release trees (the
# benchmark's source the same, the core built from two commits).
set -euo pipefail
before=$1 after=$2 bench=$3 rounds=${4:-5} filter=${5:-.}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((r = 0; r < rounds; ++r)); do
  for side in before after; do
    dir=$before
    [[ $side == after ]] && dir=$after
    # The console table: name, real time and its unit first (CSV output
    # refuses cases whose counters differ).
    "$dir/$bench" --benchmark_filter="$filter" --benchmark_color=false 2>/dev/null |
      awk -v side="$side" '$3 ~ /^(ns|us|ms|s)$/ && $2 ~ /^[0-9.]+$/ && $1 !~ /_(mean|median|stddev|cv)$/ {
        print side "," $1 "," $2 "," $3 }' >>"$out/runs.csv"
  done
done
printf "%-52s %12s %12s %7s\n" "case (median real time)" "before" "after" "ratio"
sort -t, -k2,2 -k1,1 "$out/runs.csv" | awk -F, '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { times[$2 "," $1] = times[$2 "," $1] " " $3; unit[$2] = $4; names[$2] = 1 }
  END {
    for (n in names) {
      b = median(times[n ",before"]); a = median(times[n ",after"])
      printf "%-52s %9.1f %-2s %9.1f %-2s %6.2fx\n", n, b, unit[n], a, unit[n], (a > 0 ? b / a : 0)
    }
  }' | sort
