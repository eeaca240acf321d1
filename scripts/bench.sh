#!/usr/bin/env bash
# Builds the benchmarks in build-bench, runs them all and prints one table.
# Start-up is compared with a bare Qt window in the same run; its peak memory is
# measured for the whole process with /usr/bin/time -v.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
velmora_install_packages libbenchmark-dev time unrtf
velmora_build build-bench -DVELMORA_BENCH=ON
export QT_QPA_PLATFORM=offscreen

results=$(mktemp)
for b in build-bench/bench/bench_*; do
    [ -x "$b" ] || continue
    "$b" --benchmark_format=csv 2>/dev/null | grep -E '^"?BM_' >> "$results" || true
done

peak() { /usr/bin/time -v build-bench/bench/bench_start --einmal "$1" 2>&1 >/dev/null |
         awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}'; }
anker_kb=$(peak anker)
velmora_kb=$(peak velmora)

echo
echo "| Benchmark | Zeit (ms, Median der Läufe) | CPU (ms) |"
echo "|---|---:|---:|"
awk -F, '{ name=$1; gsub(/"/, "", name); unit=$6; gsub(/"/, "", unit);
           f = (unit == "ns") ? 1e-6 : (unit == "us") ? 1e-3 : (unit == "s") ? 1e3 : 1;
           printf "| %s | %.3f | %.3f |\n", name, $3 * f, $4 * f }' "$results"
start=$(awk -F, '/BM_VelmoraStart/ {print $3}' "$results" | head -1)
anker=$(awk -F, '/BM_Anker/ {print $3}' "$results" | head -1)
echo
awk -v s="$start" -v a="$anker" 'BEGIN { if (a > 0) printf "Start-up: %.2f × the bare Qt window (goal: at most 1.5 ×)\n", s / a }'
echo "Peak memory: velmora ${velmora_kb} KB, bare Qt window ${anker_kb} KB, difference $(( (velmora_kb - anker_kb) / 1024 )) MB (goal: at most 15 MB)"
rm -f "$results"
