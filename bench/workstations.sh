#!/bin/bash
# Several workstations posting at once, as a shop runs them: N separate shangtong-cli processes,
# each posting its own file of sales, on one account set on a PostgreSQL server and on one
# SQLite file. Prints bills per second for each N (all bills over the wall time from the first
# start to the last exit, process start and login included).
#
#   pg_virtualenv bench/workstations.sh [BILLS_EACH] [N...]
#
# The server is the one libpq's environment names (PGHOST, PGPORT, PGUSER as pg_virtualenv sets
# them); without one only the file is measured. CLI=path/to/shangtong-cli overrides the build's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cli=${CLI:-$top/build/shangtong-cli}
each=${1:-100}
shift || true
if [ $# -gt 0 ]; then counts=("$@"); else counts=(1 2 4 8); fi
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${db:-}" ] && dropdb --if-exists "$db" >/dev/null 2>&1 || true' EXIT
home=$work/home
"$cli" --home "$home" init >/dev/null

python3 - "$work" "$each" <<'PY'
import json, sys
work, each = sys.argv[1], int(sys.argv[2])
goods = [{"code": f"G{g}", "name": f"商品{g}", "costMethod": 0, "inPrice": 5, "outPrice": 9} for g in range(50)]
opening = [{"goods": f"G{g}", "warehouse": "A", "qty": 1000000, "price": 5} for g in range(50)]
load = {"warehouses": [{"code": "A", "name": "一号仓", "default": True}],
        "customers": [{"code": "K1", "name": "华联超市"}], "goods": goods, "openingStock": opening}
json.dump(load, open(f"{work}/load.json", "w"), ensure_ascii=False)
for p in range(8):
    bills = [{"type": 112, "partner": "K1",
              "lines": [{"goods": f"G{(p * 7 + b + l) % 50}", "qty": 1, "price": 9} for l in range(5)]}
             for b in range(each)]
    json.dump({"bills": bills}, open(f"{work}/bills{p}.json", "w"))
PY

measure() { # measure LABEL ACCOUNT-ARGS...
    local label=$1; shift
    "$cli" --home "$home" "$@" load "$work/load.json" >/dev/null
    "$cli" --home "$home" "$@" start >/dev/null
    for n in "${counts[@]}"; do
        local t0 t1 pids=()
        t0=$(date +%s.%N)
        for ((p = 0; p < n; p++)); do
            "$cli" --home "$home" "$@" post "$work/bills$p.json" >/dev/null 2>"$work/err$p" &
            pids+=($!)
        done
        local failed=0
        for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
        t1=$(date +%s.%N)
        python3 -c "import sys; n,e,t=int(sys.argv[1]),int(sys.argv[2]),float(sys.argv[3]); print(f'{sys.argv[4]:8} {n} workstation(s): {n*e} bills in {t:.2f} s = {n*e/t:.1f} bills/s' + (f', {sys.argv[5]} failed' if sys.argv[5] != '0' else ''))" \
            "$n" "$each" "$(echo "$t1 - $t0" | bc)" "$label" "$failed"
        [ "$failed" = 0 ] || cat "$work"/err* >&2
    done
}

measure file
if command -v createdb >/dev/null && psql -Atc 'SELECT 1' postgres >/dev/null 2>&1; then
    db=st_bench_$$
    createdb "$db"
    "$cli" --home "$home" create-account 门店 --server "postgresql:///$db" >/dev/null
    measure server --account 门店
fi
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
