#!/usr/bin/env bash
# Converts a netgenerate grid of N x N junctions (default 50) and compares
# SUMO's netconvert reading and writing the same network with kovra
# from-sumo followed by kovra graph on it, in time and peak memory.
#
#   bench/sumo/grid-vs-netconvert.sh [--size N] [--runs R] [--kovra PATH] [--keep DIR]
#
# R: how often each side runs, in turn (default 3); the medians count.
# Needs netgenerate and netconvert (Debian packages sumo, sumo-tools) and GNU
# time (package time). PATH defaults to build/tools/kovra of this tree.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
size=50
runs=3
kovra="$here/../../build/tools/kovra"
keep=""
while [ $# -gt 0 ]; do
    case "$1" in
        --size) size="$2"; shift 2 ;;
        --kovra) kovra="$2"; shift 2 ;;
        --keep) keep="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

# SUMO's tools find their type maps and schemas there.
if [ -z "${SUMO_HOME:-}" ] && [ -d /usr/share/sumo ]; then
    export SUMO_HOME=/usr/share/sumo
fi
for tool in netgenerate netconvert; do
    command -v "$tool" >/dev/null || { echo "$tool not found (apt-get install sumo sumo-tools)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "GNU time not found (apt-get install time)" >&2; exit 1; }
[ -x "$kovra" ] || { echo "kovra not found at $kovra (build it, or pass --kovra PATH)" >&2; exit 1; }

if [ -n "$keep" ]; then
    work="$keep"
    mkdir -p "$work"
else
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
fi

net="$work/grid.net.xml"
echo "generating a ${size}x${size} grid with traffic lights and crossings ..."
netgenerate --grid --grid.number "$size" --grid.length 100 --default.lanenumber 2 \
    --tls.guess true --sidewalks.guess true --crossings.guess true --seed 1 \
    -o "$net" >"$work/netgenerate.log" 2>&1
echo "network: $(du -h "$net" | cut -f1) $(grep -c '<junction id="[^:]' "$net") junctions"

# Runs a command under GNU time; prints "seconds kilobytes".
measure() {
    local log="$1"
    shift
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >"$log" 2>&1 || {
        echo "failed: $* (see $log)" >&2
        cat "$log" >&2
        exit 1
    }
    cat "$work/time.txt"
}

# The two sides in turn, `runs` times, so that a drift of the machine's
# speed during the run moves both; the medians are compared.
: >"$work/runs.txt"
for ((i = 0; i < runs; i++)); do
    read -r nc_time nc_mem < <(measure "$work/netconvert.log" netconvert --sumo-net-file "$net" -o "$work/netconvert.net.xml")
    read -r fs_time fs_mem < <(measure "$work/from-sumo.log" "$kovra" from-sumo "$net" --out "$work/kovra")
    read -r gr_time gr_mem < <(measure "$work/graph.log" "$kovra" graph "$work/kovra/network.json" \
        --config-dir "$work/kovra/config" -o "$work/graph.json")
    echo "$nc_time $nc_mem $fs_time $fs_mem $gr_time $gr_mem" >>"$work/runs.txt"
done

awk -v runs="$runs" '
function median(values, n,    i, j, t) {
    for (i = 1; i <= n; i++)
        for (j = i + 1; j <= n; j++)
            if (values[j] < values[i]) { t = values[i]; values[i] = values[j]; values[j] = t }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
}
{
    nt[NR] = $1; nm[NR] = $2; ft[NR] = $3; fm[NR] = $4; gt[NR] = $5; gm[NR] = $6
    kt[NR] = $3 + $5; km[NR] = $4 > $6 ? $4 : $6
    rt[NR] = $1 > 0 ? ($3 + $5) / $1 : 0
}
END {
    n = NR
    printf "median of %d runs, each side in turn\n", n
    printf "%-40s %10s %14s\n", "", "time (s)", "peak RSS (MB)"
    printf "%-40s %10.2f %14.1f\n", "netconvert --sumo-net-file NET -o OUT", median(nt, n), median(nm, n) / 1024
    printf "%-40s %10.2f %14.1f\n", "kovra from-sumo NET --out DIR", median(ft, n), median(fm, n) / 1024
    printf "%-40s %10.2f %14.1f\n", "kovra graph DIR/network.json", median(gt, n), median(gm, n) / 1024
    printf "%-40s %10.2f %14.1f\n", "kovra from-sumo + graph", median(kt, n), median(km, n) / 1024
    printf "ratio kovra / netconvert: time %.2f (median of the runs'"'"' ratios), peak memory %.2f\n",
           median(rt, n), median(km, n) / median(nm, n)
}' "$work/runs.txt"
echo "graph document: $(du -h "$work/graph.json" | cut -f1)"
