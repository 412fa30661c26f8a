#!/usr/bin/env bash
# Converts a netgenerate grid of N x N junctions (default 50) and compares
# SUMO's netconvert reading and writing the same network with kovra
# from-sumo followed by kovra graph on it, in time and peak memory.
#
#   bench/sumo/grid-vs-netconvert.sh [--size N] [--kovra PATH] [--keep DIR]
#
# Needs netgenerate and netconvert (Debian packages sumo, sumo-tools) and GNU
# time (package time). PATH defaults to build/tools/kovra of this tree.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
size=50
kovra="$here/../../build/tools/kovra"
keep=""
while [ $# -gt 0 ]; do
    case "$1" in
        --size) size="$2"; shift 2 ;;
        --kovra) kovra="$2"; shift 2 ;;
        --keep) keep="$2"; shift 2 ;;
        -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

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

read -r nc_time nc_mem < <(measure "$work/netconvert.log" netconvert --sumo-net-file "$net" -o "$work/netconvert.net.xml")
read -r fs_time fs_mem < <(measure "$work/from-sumo.log" "$kovra" from-sumo "$net" --out "$work/kovra")
read -r gr_time gr_mem < <(measure "$work/graph.log" "$kovra" graph "$work/kovra/network.json" \
    --config-dir "$work/kovra/config" -o "$work/kovra/graph.json")

awk -v nt="$nc_time" -v nm="$nc_mem" -v ft="$fs_time" -v fm="$fs_mem" -v gt="$gr_time" -v gm="$gr_mem" '
BEGIN {
    kt = ft + gt
    km = fm > gm ? fm : gm
    printf "%-40s %10s %14s\n", "", "time (s)", "peak RSS (MB)"
    printf "%-40s %10.2f %14.1f\n", "netconvert --sumo-net-file NET -o OUT", nt, nm / 1024
    printf "%-40s %10.2f %14.1f\n", "kovra from-sumo NET --out DIR", ft, fm / 1024
    printf "%-40s %10.2f %14.1f\n", "kovra graph DIR/network.json", gt, gm / 1024
    printf "%-40s %10.2f %14.1f\n", "kovra from-sumo + graph", kt, km / 1024
    if (nt > 0 && nm > 0)
        printf "ratio kovra / netconvert: time %.2f, peak memory %.2f\n", kt / nt, km / nm
}'
echo "graph document: $(du -h "$work/kovra/graph.json" | cut -f1)"
