#!/usr/bin/env python3
"""Runs the hot-path benchmarks and prints each figure as a ratio to its reference in the same run.

Usage: scripts/bench-table.py [--repetitions N] [--build DIR] [--only WORD]

Every figure is the median of N repetitions (5 unless told) of the measured benchmark divided by the median of
its reference's. Absolute times on a shared machine are noise; the ratios are what is compared between runs.
Time ratios are "x slower than the reference" (lower is better); throughput ratios are "the reference's time over
ours" (higher is better).
"""
import argparse
import json
import pathlib
import subprocess
import sys

# (benchmark program, measured, reference, kind, goal, what)
# kind "time": measured / reference, goal is the most allowed; "throughput": reference / measured, goal is the least.
# A reference written "BM_Name/arg@counter" is a counter (ns per iteration) that the benchmark measured in the
# same run as its own time, for figures that must share the machine's load with their reference.
ROWS = [
    ("engine_update", "BM_PlayerUpdate", "BM_PlainVirtualLoop", "time", 2.0,
     "one frame over 10,000 behaviours vs virtual calls over the same objects"),
    ("engine_script", "BM_BoundMethod", "BM_RawCFunction", "time", 1.5,
     "bound method called from Lua vs a raw lua_CFunction"),
    ("engine_script", "BM_BoundCallback", "BM_RawPcall", "time", 1.3,
     "Lua callback called through the binding vs a bare lua_pcall"),
    ("framework_update", "BM_UpdateSixteenPackages", "BM_CurlMultiSixteenFiles", "time", 1.3,
     "update of 16 x 1 MB packages vs curl multi alone"),
    ("framework_io", "BM_VFS_FileHash/4096", "BM_NettleMD5/4096", "throughput", 0.9,
     "file MD5 of a 4 KiB file vs nettle MD5 in memory"),
    ("framework_io", "BM_VFS_FileHash/4096", "BM_SyscallsAndNettleMD5/4096", "throughput", 0.9,
     "file MD5 of a 4 KiB file vs its floor: open, one read, close and nettle MD5"),
    ("config_load", "BM_LoadTheFile", "BM_Md5OfTheFile", "time", 2.0,
     "configuration load, 20,000 rows vs MD5 of the same bytes"),
    ("battle_damage", "BM_DamageTarget", "BM_DamageTarget@bare_ns", "time", 4.0,
     "10^5 damage resolutions vs the bare arithmetic, taking turns in one run"),
    ("battle_frame", "BM_BattleFrame", "BM_BattleFrameEngineOnly", "time", 5.0,
     "a steady battle frame (300 units, 600 weapons, 1,000 bullets) vs the engine's own frame"),
    ("battle_frame", "BM_BattleFrame", "BM_BareQueries", "time", 8.0,
     "a steady battle frame vs the bare collision queries it makes"),
] + [
    ("framework_network", f"BM_SessionEcho/{k << 10}", f"BM_SessionEcho/{k << 10}@bare_ns", "throughput", 0.8,
     f"session echo vs bare echo with the same RC4 work, taking turns in one run, {k} KiB")
    for k in (1, 16, 64, 256)
]


def medians(program, names, repetitions):
    """Median time of each named benchmark: real (or manual) time where the benchmark measures it, CPU time
    otherwise; "name@counter" for its counters' medians."""
    pattern = "^(" + "|".join(sorted({n.split("/")[0].split("@")[0] for n in names})) + ")(/|$)"
    out = subprocess.run(
        [program, f"--benchmark_filter={pattern}", f"--benchmark_repetitions={repetitions}",
         "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    found = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            continue
        name = b["run_name"]
        suffix = next((s for s in ("/real_time", "/manual_time") if name.endswith(s)), "")
        base = name[: len(name) - len(suffix)]
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        found[base] = (b["real_time"] if suffix else b["cpu_time"]) * scale
        for wanted in names:
            if wanted.startswith(base + "@") and wanted[len(base) + 1:] in b:
                found[wanted] = b[wanted[len(base) + 1:]]
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--build", default="build/bench")
    parser.add_argument("--only", default="", help="run only the rows whose program contains this word")
    args = parser.parse_args()
    root = pathlib.Path(__file__).resolve().parent.parent
    bench_dir = root / args.build / "bench"

    programs = {}
    for program, measured, reference, *_ in ROWS:
        if args.only in program:
            programs.setdefault(program, set()).update((measured, reference))
    times = {}
    for program, names in programs.items():
        exe = bench_dir / f"bench_{program}"
        if not exe.exists():
            print(f"missing {exe}: build with scripts/build.sh bench", file=sys.stderr)
            return 2
        times[program] = medians(str(exe), names, args.repetitions)

    print(f"| figure | measured (median of {args.repetitions}) | reference | ratio | goal |")
    print("|---|---|---|---|---|")
    missed = 0
    for program, measured, reference, kind, goal, what in ROWS:
        if program not in times:
            continue
        m, r = times[program].get(measured), times[program].get(reference)
        if m is None or r is None:
            print(f"| {what} | {measured}: no result | {reference} | - | - |")
            missed += 1
            continue
        if kind == "time":
            ratio, ok, goal_text = m / r, m / r <= goal, f"<= {goal}x"
        else:
            ratio, ok, goal_text = r / m, r / m >= goal, f">= {goal}x"
        missed += not ok
        print(f"| {what} | {measured} {m:.4g} ns | {reference} {r:.4g} ns | {ratio:.2f}x{'' if ok else ' (missed)'} "
              f"| {goal_text} |")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
