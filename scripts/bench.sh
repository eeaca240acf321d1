#!/usr/bin/env bash
# Builds the benchmarks in build-bench, runs them all and prints one table.
# Start-up is compared with a bare Qt window in the same run; its peak memory is
# measured for the whole process with /usr/bin/time -v. Then the installed program
# and a floor program with the same widget load are started as whole processes on
# an X server (Xvfb with openbox), at 100 % and at 200 %, and timed from exec to
# their first full window; the program also with an imported deck in use. Before
# that, a deck of 78 generated photos is imported on two cores, with peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
velmora_install_packages libbenchmark-dev time unrtf python3 xvfb xauth openbox x11-utils dbus \
    libx11-dev libxext-dev libxdamage-dev util-linux
velmora_build build-bench -DVELMORA_BENCH=ON
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for b in build-bench/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    "$b" --benchmark_out_format=json --benchmark_out="$work/$(basename "$b").json" >/dev/null 2>&1 ||
        echo "$b did not finish" >&2
done

peak() { /usr/bin/time -v build-bench/bench/bench_start --einmal "$1" 2>&1 >/dev/null |
         awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}'; }
echo "$(peak anker) $(peak velmora)" > "$work/peak"

python3 - "$work" <<'PY'
import json, pathlib, sys
work = pathlib.Path(sys.argv[1])
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
runs = {}
print("| Benchmark | Zeit (ms) | CPU (ms) | Zähler |")
print("|---|---:|---:|---|")
for f in sorted(work.glob("*.json")):
    for b in json.loads(f.read_text())["benchmarks"]:
        k = scale[b["time_unit"]]
        name = b["name"].split("/min_time")[0]
        runs[name] = b["real_time"] * k
        known = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
                 "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index"}
        counters = ", ".join(f"{c} {b[c]:,.0f}" for c in b if c not in known)
        print(f"| {name} | {b['real_time'] * k:.3f} | {b['cpu_time'] * k:.3f} | {counters} |")
anker, velmora = (int(x) for x in (work / "peak").read_text().split())
print()
if "BM_Anker" in runs:
    print(f"Start-up: {runs['BM_VelmoraStart'] / runs['BM_Anker']:.2f} × the bare Qt window (goal: at most 1.5 ×)")
for n in (1, 10):
    read, html, unrtf = (runs.get(f"BM_{x}/{n}/real_time") for x in ("ReadRtf", "SetHtml", "UnrtfText"))
    write, tohtml = (runs.get(f"BM_{x}/{n}/real_time") for x in ("WriteRtf", "ToHtml"))
    if read and html and write and tohtml:
        line = f"RTF {n} MB: read {read / html:.2f} × setHtml (goal ≤ 0.3), write {write / tohtml:.2f} × toHtml (goal ≤ 0.5)"
        if unrtf:
            line += f", read throughput {unrtf / read:.1f} × unrtf --text (goal ≥ 2)"
        print(line)
r1, r10 = runs.get("BM_ReadRtf/1/real_time"), runs.get("BM_ReadRtf/10/real_time")
if r1 and r10:
    print(f"RTF 10 MB ÷ 1 MB: read {r10 / r1:.1f} ×, write {runs['BM_WriteRtf/10/real_time'] / runs['BM_WriteRtf/1/real_time']:.1f} × (goal ≤ 11)")
l1, l10 = runs.get("BM_LegungLaden/1/real_time"), runs.get("BM_LegungLaden/10/real_time")
if l1 and l10:
    print(f"LEGUNG LADEN with the editor's look: 1 MB {l1:.0f} ms (goal < 200), 10 MB {l10:.0f} ms (goal < 2000), "
          f"10 MB ÷ 1 MB {l10 / l1:.1f} ×")
print(f"Peak memory: velmora {velmora} KB, bare Qt window {anker} KB, difference {(velmora - anker) / 1024:.1f} MB (goal: at most 15 MB)")
PY

# Whole processes on a real X server: the program as installed, against the floor.
# Batches of interleaved runs, each with a fresh HOME and a private session bus.
unset QT_QPA_PLATFORM
mkdir -p "$work/heim" "$work/alte-legungen"
HOME="$work/heim" XDG_DATA_HOME="$work/heim/.local/share" VELMORA_ALTE_LEGUNGEN="$work/alte-legungen" \
    cmake --install build-bench --prefix "$work/velmora" >/dev/null
# The same program once more with an imported deck in use: 78 photos and a back, imported
# into a home that every run of "mit_deck" starts from.
build-bench/bench/bench_deck --erzeugen "$work/fotos"
mkdir -p "$work/deckheim"
build-bench/bench/bench_deck --deckheim "$work/fotos" "$work/deckheim"
messen_auf() { # <screen> [QT_SCALE_FACTOR]
    QT_SCALE_FACTOR=${2:-1} xvfb-run -a -s "-screen 0 ${1}x24" bash -c '
        openbox >/dev/null 2>&1 &
        until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do sleep 0.1; done
        build-bench/bench/fenster/startmessung --stapel "${VELMORA_STAPEL:-3}" --laeufe "${VELMORA_LAEUFE:-20}" \
            --vorlage mit_deck="$1/deckheim" \
            velmora="$1/velmora/velmora" boden="build-bench/bench/fenster/boden,$1/velmora" \
            mit_deck="$1/velmora/velmora"
        kill %1' _ "$work" 2>"$work/startmessung-$1.log" || { cat "$work/startmessung-$1.log" >&2; return 1; }
}
echo
echo "Ein Deck aus 78 Fotos zu 12 Megapixeln und einer Rückseite importieren, auf zwei Kernen:"
taskset -c 0,1 /usr/bin/time -v build-bench/bench/bench_deck --einmal "$work/fotos" 2>"$work/import.time"
awk -F: '/Maximum resident/ {gsub(/ /, "", $2); printf "Spitzenspeicher des Prozesses: %.1f MB\n", $2 / 1024}' \
    "$work/import.time"

echo
echo "Start bis zum ersten vollen Fenster, 1920 × 1080 (100 %), Last: $(cut -d' ' -f1-3 /proc/loadavg)"
messen_auf 1920x1080
echo
echo "Start bis zum ersten vollen Fenster, 3840 × 2160 (200 %), Last: $(cut -d' ' -f1-3 /proc/loadavg)"
messen_auf 3840x2160 2
