#!/usr/bin/env bash
# Whole-process figures of the simulated host and the plug-in, measured side by
# side in one run: each pair of commands (the larger world against the
# smaller, or hyracli against the sqlite3 shell) runs in alternating rounds,
# and a figure is the median over the rounds of the ratio of the two medians.
# Builds an optimised tree in build-bench/ and generates its own worlds there.
#   scripts/bench.sh [ROUNDS] [--large]   (default 5 rounds)
# --large adds the next step of size (100,000 containers, 1,000,000
# config-tarns and metadata pairs), one run per round: generating those worlds
# alone takes minutes.
# Prints a Markdown table; BENCHMARKS.md records one run of it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
rounds=${1:-5}
large=0
[ "${2:-}" = --large ] && large=1
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target hyracli hyrasim tarnplugin bench_world host_bench \
  formatter_bench render_memory_probe >/dev/null
bin=$PWD/$build/bin
work=$PWD/$build/worlds
rm -rf "$work" && mkdir -p "$work"
tarn="$bin/hyracli storage internal tarn"

# world NAME BENCH_WORLD_OPTIONS...: a world file $work/NAME.db, fully
# checkpointed so that a copy of the one file is the whole world.
world() {
  local name=$1
  shift
  HYRA_SIM_DB="$work/$name.db" "$bin/bench_world" --into-world "$@"
  sqlite3 "$work/$name.db" 'PRAGMA wal_checkpoint(TRUNCATE);' >/dev/null
}
# A fresh copy of world NAME as $work/run-NAME.db, for commands that change it.
fresh() { echo "bash -c 'rm -f $work/run-$1.db*; cp $work/$1.db $work/run-$1.db'"; }

world load-1k --containers 1000
world load-10k --containers 10000
world load-distinct-1k --containers 1000 --distinct-arrays
world load-distinct-10k --containers 10000 --distinct-arrays
world loaded-1k --containers 1000 --mounted
world loaded-10k --containers 10000 --mounted
world check-10k --config-tarns 10000 --mounted
world check-100k --config-tarns 100000 --mounted
world meta-10k --metadata 10000
world meta-100k --metadata 100000
if ((large)); then
  world load-100k --containers 100000
  world loaded-100k --containers 100000 --mounted
  world check-1m --config-tarns 1000000 --mounted
  world meta-1m --metadata 1000000
fi
HYRA_SIM_DB="$work/demo.db" "$bin/hyrasim" init --demo >/dev/null
sqlite3 "$work/demo.db" 'PRAGMA wal_checkpoint(TRUNCATE);' >/dev/null
"$bin/bench_world" --containers 1000 --distinct-arrays >"$work/init-1k.json"
"$bin/bench_world" --containers 10000 --distinct-arrays >"$work/init-10k.json"

results=$work/results
mkdir -p "$results"
# pair LABEL RUNS WORLD_A PREPARE_A COMMAND_A WORLD_B PREPARE_B COMMAND_B: hyperfine
# starts every command itself (-N, no shell), with HYRA_SIM_DB naming the
# world in its environment; a preparation that needs a shell says so itself.
pair() {
  local label=$1 runs=$2
  for ((r = 1; r <= rounds; ++r)); do
    HYRA_SIM_DB=$work/$3 hyperfine -N --style none --runs "$runs" \
      --export-json "$results/$label-a-$r.json" --prepare "$4" "$5" >/dev/null
    HYRA_SIM_DB=$work/$6 hyperfine -N --style none --runs "$runs" \
      --export-json "$results/$label-b-$r.json" --prepare "$7" "$8" >/dev/null
  done
}
gold=0c9e2d1a-3b4f-4a5e-8f70-112233445566
meta="virtualvolume metadata list -c c0000000-0000-4000-8000-000000000000 -u 00000000-1111-4222-8333-444444444444"

pair floor 20 demo.db true "$tarn storagecontainer checktarns -p /hyra/volumes/gold -v $gold" \
  demo.db true "sqlite3 $work/demo.db 'SELECT count(*) FROM tarn'"
pair help 20 demo.db true "$bin/hyracli --help" demo.db true "sqlite3 $work/demo.db 'SELECT count(*) FROM tarn'"
pair version 20 demo.db true "$bin/hyracli --version" \
  demo.db true "sqlite3 $work/demo.db 'SELECT count(*) FROM tarn'"
pair load 1 run-load-10k.db "$(fresh load-10k)" "$tarn storagecontainer load" \
  run-load-1k.db "$(fresh load-1k)" "$tarn storagecontainer load"
pair load-distinct 1 run-load-distinct-10k.db "$(fresh load-distinct-10k)" "$tarn storagecontainer load" \
  run-load-distinct-1k.db "$(fresh load-distinct-1k)" "$tarn storagecontainer load"
pair second-load 3 loaded-10k.db true "$tarn storagecontainer load" loaded-1k.db true "$tarn storagecontainer load"
pair checktarns 3 check-100k.db true "$tarn storagecontainer checktarns -p /hyra/volumes/c-0" \
  check-10k.db true "$tarn storagecontainer checktarns -p /hyra/volumes/c-0"
pair metadata 3 meta-100k.db true "$tarn $meta" meta-10k.db true "$tarn $meta"
pair init 3 init.db "rm -f $work/init.db $work/init.db-wal $work/init.db-shm" \
  "$bin/hyrasim init --scenario $work/init-10k.json" \
  init.db "rm -f $work/init.db $work/init.db-wal $work/init.db-shm" \
  "$bin/hyrasim init --scenario $work/init-1k.json"
rows=(floor help version load load-distinct second-load checktarns metadata init)
if ((large)); then
  pair load-100k 1 run-load-100k.db "$(fresh load-100k)" "$tarn storagecontainer load" \
    run-load-10k.db "$(fresh load-10k)" "$tarn storagecontainer load"
  pair second-load-100k 1 loaded-100k.db true "$tarn storagecontainer load" \
    loaded-10k.db true "$tarn storagecontainer load"
  pair checktarns-1m 1 check-1m.db true "$tarn storagecontainer checktarns -p /hyra/volumes/c-0" \
    check-100k.db true "$tarn storagecontainer checktarns -p /hyra/volumes/c-0"
  pair metadata-1m 1 meta-1m.db true "$tarn $meta" meta-100k.db true "$tarn $meta"
  rows+=(load-100k second-load-100k checktarns-1m metadata-1m)
fi
# A batch of 1,000 commands (reads and writes) against the same 1,000 as
# processes, once hyracli runs batches.
if echo | HYRA_SIM_DB=$work/demo.db "$bin/hyracli" --batch - >/dev/null 2>&1; then
  : >"$work/batch.txt"
  for ((n = 0; n < 250; ++n)); do
    cat >>"$work/batch.txt" <<LINES
storage internal tarn storagecontainer checktarns -p /hyra/volumes/gold -v $gold
storage internal tarn virtualvolume get -c 6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f -u $gold
storage internal tarn kiroprovider set -v vp1 -a array-a -p $((n % 7)) -i true
storage internal tarn daemon set --log-level $([ $((n % 2)) = 0 ] && echo warning || echo info)
LINES
  done
  sed "s|^|$bin/hyracli |" "$work/batch.txt" >"$work/batch-processes.sh"
  pair batch 1 run-demo.db "$(fresh demo)" "bash $work/batch-processes.sh" \
    run-demo.db "$(fresh demo)" "$bin/hyracli --batch $work/batch.txt"
  rows+=(batch)
fi

# Peak memory of the first load of 10,000 containers in every formatter,
# against the size of the same result rendered as JSON (the whole data).
for formatter in simple table json xml csv keyvalue; do
  eval "$(fresh load-10k)"
  HYRA_SIM_DB="$work/run-load-10k.db" /usr/bin/time -f %M -o "$results/load-10k-$formatter.rss" \
    $tarn storagecontainer load -o $formatter >"$results/load-10k-$formatter.out"
done

python3 - "$results" "$rounds" "${rows[@]}" <<'PY'
import json, os, statistics, sys
results, rounds, labels = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

def read(label, side, r):
    with open(f"{results}/{label}-{side}-{r}.json") as f:
        return json.load(f)["results"][0]

def figure(label):
    wall, cpu, a_wall, b_wall = [], [], [], []
    for r in range(1, rounds + 1):
        a, b = read(label, "a", r), read(label, "b", r)
        wall.append(a["median"] / b["median"])
        cpu.append((a["user"] + a["system"]) / max(b["user"] + b["system"], 1e-9))
        a_wall.append(a["median"])
        b_wall.append(b["median"])
    return (statistics.median(wall), statistics.median(cpu),
            statistics.median(a_wall), statistics.median(b_wall))

texts = {
    "floor": ("whole hyracli run (checktarns -v) / sqlite3 shell count(*)", "<= 1.3"),
    "help": ("hyracli --help / sqlite3 shell count(*)", ""),
    "version": ("hyracli --version / sqlite3 shell count(*)", ""),
    "load": ("load, 10,000 / 1,000 unmounted, 2 shared arrays", "<= 11"),
    "load-distinct": ("load, 10,000 / 1,000 unmounted, 2 arrays each", "<= 11"),
    "second-load": ("second load (all mounted), 10,000 / 1,000", "<= 11"),
    "checktarns": ("checktarns -p, 100,000 / 10,000 config-tarns", "<= 11"),
    "metadata": ("metadata list, 100,000 / 10,000 pairs", "<= 11"),
    "init": ("hyrasim init --scenario, 10,000 / 1,000 (2 arrays each)", "<= 11"),
    "load-100k": ("load, 100,000 / 10,000 unmounted, 2 shared arrays", "<= 11"),
    "second-load-100k": ("second load (all mounted), 100,000 / 10,000", "<= 11"),
    "checktarns-1m": ("checktarns -p, 1,000,000 / 100,000 config-tarns", "<= 11"),
    "metadata-1m": ("metadata list, 1,000,000 / 100,000 pairs", "<= 11"),
    "batch": ("1,000 commands: as processes / in one batch", ">= 20"),
}
print("| Work | larger (s) | smaller (s) | wall ratio | CPU ratio | goal |")
print("|---|---|---|---|---|---|")
for label in labels:
    text, goal = texts[label]
    wall, cpu, a, b = figure(label)
    print(f"| {text} | {a:.4f} | {b:.4f} | {wall:.2f} | {cpu:.2f} | {goal} |")
print()
print(f"first load of 10,000 containers: median {figure('load')[2]:.2f} s (goal < 1.5 s)")
json_bytes = os.path.getsize(f"{results}/load-10k-json.out")
print()
print("| formatter | peak (MiB) | output (MB) | peak / JSON size |")
print("|---|---|---|---|")
for formatter in ["simple", "table", "json", "xml", "csv", "keyvalue"]:
    with open(f"{results}/load-10k-{formatter}.rss") as f:
        peak_kib = int(f.read().split()[-1])
    out = os.path.getsize(f"{results}/load-10k-{formatter}.out")
    print(f"| {formatter} | {peak_kib / 1024:.1f} | {out / 1e6:.1f} | {peak_kib * 1024 / json_bytes:.2f} |")
PY
echo
echo "== formatters on a 10,000-container load result (in-process)"
"$bin/formatter_bench" --benchmark_min_time=0.5
for formatter in simple table json xml csv keyvalue; do
  /usr/bin/time -f "%M" -o "$results/probe-$formatter.rss" \
    "$bin/render_memory_probe" "$formatter" 10000 >"$results/probe-$formatter.out" 2>/dev/null
  echo "render_memory_probe $formatter: peak $(($(cat "$results/probe-$formatter.rss") / 1024)) MiB" \
    "for $(stat -c %s "$results/probe-$formatter.out") bytes of output"
done
