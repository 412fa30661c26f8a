#!/usr/bin/env bash
# What bad input costs the kovra tool: makes each input of the figures in
# docs/reliability.md in a temporary directory, runs the tool on it under
# /usr/bin/time and prints the peak resident memory of the whole process,
# its exit status and the first line it printed. "extra/B" is the memory
# above that of the first run (a small network with nothing wrong) per byte
# of the input.
#
#   bench/inputcost/inputcost.sh [--big] [KOVRA]
#
# KOVRA defaults to build/tools/kovra. --big adds the network file with one
# name of 1.1 GB, which takes 1.1 GB of disk in the temporary directory and
# about as much memory.
set -eu

root="$(cd "$(dirname "$0")/../.." && pwd)"
big=0
if [ "${1:-}" = "--big" ]; then
    big=1
    shift
fi
kovra="${1:-$root/build/tools/kovra}"
[ -x "$kovra" ] || { echo "no kovra tool at $kovra (build it first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
network="$root/tests/data/adversarial/two-lane-groups.json"
config="$root/tests/data/adversarial/config"

# N copies of TEXT, one after the other, on one line (yes ends by SIGPIPE,
# so the pipelines here do not use pipefail).
repeat() { yes "$2" | head -n "$1" | tr -d '\n'; }

mkdir "$work/cnf50" "$work/cnf256k"
{ printf 'controller 1\nphase a\n  min 1\n  green'; repeat 25000000 ' 1'; printf '\nend\n'; } \
    >"$work/cnf50/dat00001.cnf"
{ printf 'controller 1\nphase a\n  min 1\n  green'; repeat 131050 ' 1'; printf '\nend\n'; } \
    >"$work/cnf256k/dat00001.cnf"
{ printf '{"inputFlows":['; repeat 650000 '{"edge":10,"flow":600},'; printf '{"edge":10,"flow":600}]}'; } \
    >"$work/flows15.json"
{ printf '{"inputFlows":['; repeat 8388599 '0,'; printf '0]}'; } >"$work/zeros16.json"
{ printf '{"inputFlows":['; repeat 16777200 '0,'; printf '0]}'; } >"$work/zeros32.json"
# The other worst cases of a state file, each about the limit of 16 MiB:
# a syntax error at the end of the zeros; a name given twice in every
# entry; one long text; a million unknown names; arrays nested 1000 deep
# (also with a syntax error after them); a name with a NUL character, which
# the JSON library compares its own way.
{ printf '{"inputFlows":['; repeat 8388599 '0,'; printf '0}'; } >"$work/zeros16broken.json"
{ printf '{"inputFlows":['; repeat 559239 '{"edge":10,"flow":1,"flow":2},'; printf '{"edge":10,"flow":600}]}'; } \
    >"$work/twice16.json"
{ printf '{"x":"'; head -c 16777208 /dev/zero | tr '\0' x; printf '"}'; } >"$work/string16.json"
{ printf '{'; awk 'BEGIN { for (i = 1; i <= 1290553; ++i) printf "\"k%07d\":0,", i }'; printf '"inputFlows":[]}'; } \
    >"$work/names16.json"
nest="$(head -c 1000 /dev/zero | tr '\0' '[')$(head -c 1000 /dev/zero | tr '\0' ']'),"
{ printf '{"inputFlows":['; repeat 8384 "$nest"; printf '0]}'; } >"$work/deep16.json"
{ printf '{"inputFlows":['; repeat 8384 "$nest"; printf '0}'; } >"$work/deep16broken.json"
{ printf '{"\\u0000":0,"inputFlows":['; repeat 8388590 '0,'; printf '0]}'; } >"$work/nul16.json"
# The other worst cases of a .cnf controller file, each about the limit:
# many short lines; one long quoted text; many blocks; signal groups that
# are all different, so that every one is kept; valid programs of as many
# phase entries as a program may have; as many programs as a controller
# may have, each with a few entries.
mkdir "$work/cnflines" "$work/cnftext" "$work/cnfblocks" "$work/cnfgroups" "$work/cnfentries" \
    "$work/cnfprograms"
{ printf 'controller 1\nphase a\n  min 1\n'; awk 'BEGIN { for (i = 1; i <= 43500; ++i) print "min 1" }'
  printf 'end\n'; } >"$work/cnflines/dat00001.cnf"
{ printf 'controller 1\nphase a\n  min 1\n  name "'; head -c 261000 /dev/zero | tr '\0' x; printf '"\nend\n'; } \
    >"$work/cnftext/dat00001.cnf"
{ printf 'controller 1\n'; awk 'BEGIN { for (i = 1; i <= 11800; ++i) printf "phase p%d\nmin 1\nend\n", i }'; } \
    >"$work/cnfblocks/dat00001.cnf"
{ printf 'controller 1\nphase a\n  min 1\nend\n'
  awk 'BEGIN { for (p = 1; p <= 8; ++p) { printf "program %d\n  type fixed\n  cycle 60\n", p
                 for (i = 1; i <= 1000; ++i) print "  phase a interstage 1 length 1"; print "end" } }'; } \
    >"$work/cnfentries/dat00001.cnf"
{ printf 'controller 1\nphase a\n  min 1\nend\n'
  awk 'BEGIN { for (p = 1; p <= 1000; ++p) { printf "program %d\ntype fixed\ncycle 60\n", p
                 for (i = 1; i <= 7; ++i) print "phase a interstage 1 length 1"; print "end" } }'; } \
    >"$work/cnfprograms/dat00001.cnf"
{ printf 'controller 1\nphase a\n  min 1\n  green'; awk 'BEGIN { for (i = 1; i <= 40000; ++i) printf " %d", i }'
  printf '\nend\n'; } >"$work/cnfgroups/dat00001.cnf"
# A .json controller file at its limit of nothing but one-digit signal
# groups.
mkdir "$work/cnfjson256k"
{ printf '{"controller":1,"phases":[{"id":1,"name":"a","min":1,"green":['; repeat 131038 '1,'
  printf '1]}]}'; } >"$work/cnfjson256k/dat00001.json"
# The other worst cases of a .json controller file, each about the limit:
# a syntax error after the signal groups; many phases; valid programs of
# as many entries as a program may have; as many programs as a controller
# may have, each with a few entries; one long text, also with an escape; a
# name given again and again in one object, also with a name holding a
# NUL character, which the JSON library compares its own way; many unknown
# names; arrays nested 1000 deep; one long unknown name with an escape,
# also with a NUL beside another name.
json() { mkdir "$work/$1"; cat >"$work/$1/dat00001.json"; }
{ printf '{"controller":1,"phases":[{"id":1,"name":"a","min":1,"green":['; repeat 131038 '1,'
  printf '1}]}'; } | json cnfjsonbroken
{ printf '{"controller":1,"phases":['; awk 'BEGIN { for (i = 1; i <= 12000; ++i) printf "{\"id\":%d,\"min\":1},", i }'
  printf '{"id":"a","min":1}]}'; } | json cnfjsonphases
{ printf '{"controller":1,"phases":[{"id":1,"min":1}],"programs":['
  awk 'BEGIN { for (p = 1; p <= 6; ++p) { printf "%s{\"id\":%d,\"type\":\"fixed\",\"cycle\":60,\"phases\":[", (p > 1 ? "," : ""), p
                 for (i = 1; i <= 1000; ++i) printf "%s{\"phase\":1,\"interstage\":1,\"length\":1}", (i > 1 ? "," : "")
                 printf "]}" } }'; printf ']}'; } | json cnfjsonentries
{ printf '{"controller":1,"phases":[{"id":1,"min":1}],"programs":['
  awk 'BEGIN { for (p = 1; p <= 1000; ++p) { printf "%s{\"id\":%d,\"type\":\"fixed\",\"cycle\":60,\"phases\":[", (p > 1 ? "," : ""), p
                 for (i = 1; i <= 5; ++i) printf "%s{\"phase\":1,\"interstage\":1,\"length\":1}", (i > 1 ? "," : "")
                 printf "]}" } }'; printf ']}'; } | json cnfjsonprograms
{ printf '{"controller":1,"phases":[{"id":1,"min":1,"name":"'; head -c 262000 /dev/zero | tr '\0' x
  printf '"}]}'; } | json cnfjsontext
{ printf '{"controller":1,"phases":[{"id":1,"min":1,"name":"\\n'; head -c 262000 /dev/zero | tr '\0' x
  printf '"}]}'; } | json cnfjsonescaped
{ printf '{"controller":1,"phases":[{"id":1,'; repeat 32700 '"min":1,'; printf '"min":1}]}'; } | json cnfjsontwice
{ printf '{"controller":1,"phases":[{"\\u0000":0,"id":1,'; repeat 32700 '"min":1,'; printf '"min":1}]}'; } \
    | json cnfjsonnul
{ printf '{"\\n'; head -c 262000 /dev/zero | tr '\0' x; printf '":0}'; } | json cnfjsonlongname
{ printf '{"controller":1,"\\u0000'; head -c 262000 /dev/zero | tr '\0' x; printf '":0}'; } | json cnfjsonoddname
{ printf '{"controller":1,'; awk 'BEGIN { for (i = 1; i <= 21500; ++i) printf "\"k%06d\":0,", i }'
  printf '"phases":[]}'; } | json cnfjsonnames
{ printf '{"controller":1,"x":['; repeat 130 "$(head -c 1000 /dev/zero | tr '\0' '[')$(head -c 1000 /dev/zero | tr '\0' ']'),"
  printf '0]}'; } | json cnfjsondeep
mkfifo "$work/fifo.json"
truncate -s 2G "$work/sparse2g.json"
{ printf '<?xml version="1.0"?>\n<!DOCTYPE net [<!ENTITY e "'; head -c 4000 /dev/zero | tr '\0' x
  printf '">]>\n<net version="1.9">'; repeat 300000 '&e;'; printf '</net>\n'; } >"$work/laughs.net.xml"
# Just within the limit of entity expansion: 4194 references to 4000
# characters, in the text of an element and in an attribute value.
{ printf '<?xml version="1.0"?>\n<!DOCTYPE net [<!ENTITY e "'; head -c 4000 /dev/zero | tr '\0' x
  printf '">]>\n<net version="1.9">'; repeat 4194 '&e;'; printf '</net>\n'; } >"$work/laughs16.net.xml"
{ printf '<?xml version="1.0"?>\n<!DOCTYPE net [<!ENTITY e "'; head -c 4000 /dev/zero | tr '\0' x
  printf '">]>\n<net version="1.9"><type id="'; repeat 4194 '&e;'; printf '"/></net>\n'; } \
    >"$work/attribute16.net.xml"
if [ "$big" = 1 ]; then
    { printf '{ "nodes": [ { "id": 1, "name": "'; head -c 1100000000 /dev/zero | tr '\0' x
      printf '" } ] }'; } >"$work/bigstring.json"
fi

# kovra check of a controller directory, which writes nothing.
check() { run "$1" "$work/$2/dat00001.cnf" check "$network" --config-dir "$work/$2"; }
# A traffic state file for the small network.
state() { run "$1" "$work/$2" graph "$network" --config-dir "$config" --state "$work/$2"; }

printf '%-40s %11s %8s %8s %4s  %s\n' input bytes "peak MB" extra/B exit "first line"
base_kb=0
run() {
    local name="$1" input="$2"
    shift 2
    local bytes=0
    [ -f "$input" ] && bytes=$(stat -c %s "$input")
    local out="$work/out.txt" times="$work/time.txt"
    # check writes nothing and takes no -o.
    local output=(-o "$work/graph.json")
    [ "$1" = check ] && output=()
    timeout 120 /usr/bin/time -o "$times" -f "%M %x" "$kovra" "$@" "${output[@]}" \
        >/dev/null 2>"$out" </dev/null || true
    local kb status
    # time puts a line about a non-zero exit status first.
    read -r kb status < <(tail -n 1 "$times")
    [ "$base_kb" -gt 0 ] || base_kb="$kb"
    local extra=-
    [ "$bytes" -gt 0 ] && extra=$(awk -v k="$kb" -v b0="$base_kb" -v b="$bytes" \
        'BEGIN { printf "%.2f", (k - b0) * 1024 / b }')
    printf '%-40s %11s %8.1f %8s %4s  %s\n' "$name" "$bytes" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
        "$extra" "$status" "$(head -n 1 "$out" | tr -d '\000' | sed "s|$work/||" | cut -c 1-90)"
}

run "small network, nothing wrong" "$network" graph "$network" --config-dir "$config"
run "controller file of 50 MB" "$work/cnf50/dat00001.cnf" graph "$network" --config-dir "$work/cnf50"
run "controller file of 256 KiB (the limit)" "$work/cnf256k/dat00001.cnf" \
    graph "$network" --config-dir "$work/cnf256k"
run "the same, 43,500 short lines" "$work/cnflines/dat00001.cnf" \
    graph "$network" --config-dir "$work/cnflines"
run "the same, one quoted text" "$work/cnftext/dat00001.cnf" graph "$network" --config-dir "$work/cnftext"
run "the same, 11,800 phases" "$work/cnfblocks/dat00001.cnf" \
    graph "$network" --config-dir "$work/cnfblocks"
run "the same, 40,000 different groups" "$work/cnfgroups/dat00001.cnf" \
    graph "$network" --config-dir "$work/cnfgroups"
check "kovra check of the 11,800 phases" cnfblocks
run "the same, 8 programs of 1,000 entries" "$work/cnfentries/dat00001.cnf" \
    graph "$network" --config-dir "$work/cnfentries"
check "kovra check of the 8 programs" cnfentries
run "the same, 1,000 programs of 7 entries" "$work/cnfprograms/dat00001.cnf" \
    graph "$network" --config-dir "$work/cnfprograms"
check "kovra check of the 1,000 programs" cnfprograms
run ".json controller file of 256 KiB" "$work/cnfjson256k/dat00001.json" \
    graph "$network" --config-dir "$work/cnfjson256k"
json_run() { run "$1" "$work/$2/dat00001.json" graph "$network" --config-dir "$work/$2"; }
json_run "the same with a syntax error at its end" cnfjsonbroken
json_run ".json file, 12,000 phases" cnfjsonphases
json_run ".json file, 6 programs of 1,000 entries" cnfjsonentries
json_run ".json file, 1,000 programs of 5 entries" cnfjsonprograms
json_run ".json file, one long text" cnfjsontext
json_run ".json file, one long text with an escape" cnfjsonescaped
json_run ".json file, one name 32,700 times" cnfjsontwice
json_run "the same with a name holding a NUL" cnfjsonnul
json_run ".json file, 21,500 unknown names" cnfjsonnames
json_run ".json file, arrays 1000 deep" cnfjsondeep
json_run ".json file, one long unknown name" cnfjsonlongname
json_run "the same name with a NUL, beside another" cnfjsonoddname
json_check() { run "$1" "$work/$2/dat00001.json" check "$network" --config-dir "$work/$2"; }
json_check "kovra check of the .json 12,000 phases" cnfjsonphases
json_check "kovra check of the .json 6 programs" cnfjsonentries
json_check "kovra check of the .json 1,000 programs" cnfjsonprograms
run "/dev/zero as network file" /dev/zero graph /dev/zero --config-dir "$config"
run "/dev/zero as traffic state" /dev/zero graph "$network" --config-dir "$config" --state /dev/zero
run "FIFO as network file" "$work/fifo.json" graph "$work/fifo.json" --config-dir "$config"
run "sparse network file of 2 GiB" "$work/sparse2g.json" graph "$work/sparse2g.json" --config-dir "$config"
state "state of 15 MB, valid input flows" flows15.json
state "state of 16 MiB (the limit) of 0," zeros16.json
state "state of 32 MiB of 0," zeros32.json
state "state of 16 MiB of 0, and a syntax error" zeros16broken.json
state "state of 16 MiB, every entry a name twice" twice16.json
state "state of 16 MiB, one long text" string16.json
state "state of 16 MiB, 1.3 million unknown names" names16.json
state "state of 16 MiB, arrays 1000 deep" deep16.json
state "the same with a syntax error at the end" deep16broken.json
state "state of 16 MiB, a name with NUL" nul16.json
run "SUMO file, entities expanding to 1.2 G" "$work/laughs.net.xml" graph --sumo "$work/laughs.net.xml"
run "SUMO file, entities expanding to 16 M" "$work/laughs16.net.xml" graph --sumo "$work/laughs16.net.xml"
run "the same in an attribute value" "$work/attribute16.net.xml" graph --sumo "$work/attribute16.net.xml"
if [ "$big" = 1 ]; then
    run "network file with a name of 1.1 GB" "$work/bigstring.json" \
        graph "$work/bigstring.json" --config-dir "$config"
fi
