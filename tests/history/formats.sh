#!/usr/bin/env bash
# The data forms as other programs read them: the snapshot program's JSON
# through jq, its CSV field by field through Python's csv module, then the
# run history that those runs left, listed and compared. Loopback only.
set -euo pipefail
snapshot=$1/app/snapshot/quillon-snapshot
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
fail() { echo "formats: $*" >&2; exit 1; }

"$snapshot" -n --format json Ping 127.0.0.1 --count 3 --timeout 1000 >"$work/ping.json"
[ "$(jq -r .schema "$work/ping.json")" = 1 ] || fail "schema is not 1"
[ "$(jq -r .page "$work/ping.json")" = Ping ] || fail "page is not Ping"
jq -e '.time | test("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}[+-][0-9]{2}:[0-9]{2}$")' "$work/ping.json" >/dev/null \
    || fail "time is not ISO 8601 with its offset"
[ "$(jq '.rows | length' "$work/ping.json")" = 1 ] || fail "not one host row"
[ "$(jq '.rows[0].children | length' "$work/ping.json")" = 3 ] || fail "not three replies under the host"
[ "$(jq -r '.rows[0].children[0]."Reply from"' "$work/ping.json")" = 127.0.0.1 ] || fail "reply address"
jq -e '.rows[0].children[0].TTL | type == "number"' "$work/ping.json" >/dev/null || fail "TTL is not a number"

# Every CSV field as Python's csv module reads it, against the JSON of the
# same table: the header, each row's parent key, each cell (a number's
# thousands separators are the text's own).
check_csv() {
    python3 - "$1" "$2" <<'PY'
import csv, io, json, sys
document = json.load(open(sys.argv[1]))
with open(sys.argv[2], newline='') as f:
    raw = f.read()
assert raw.endswith('\r\n'), 'CSV lines end in CR LF'
assert '\n' not in raw.replace('\r\n', ''), 'no bare line feed'
records = list(csv.reader(io.StringIO(raw, newline=''), strict=True))
columns = document['columns']
assert records[0] == ['Parent'] + columns, records[0]
flat = []
def walk(rows, parent):
    for row in rows:
        flat.append((parent, row))
        walk(row.get('children', []), str(row[columns[0]]))
walk(document['rows'], '')
assert len(records) - 1 == len(flat), (len(records), len(flat))
for record, (parent, row) in zip(records[1:], flat):
    assert len(record) == len(columns) + 1, record
    assert record[0] == parent, (record, parent)
    for column, field in zip(columns, record[1:]):
        cell = row[column]
        if isinstance(cell, int):
            assert int(field.replace(',', '')) == cell, (column, field, cell)
        else:
            assert field == cell, (column, field, cell)
PY
}
"$snapshot" --format json Configuration/IP/Address >"$work/address.json"
"$snapshot" --format csv Configuration/IP/Address >"$work/address.csv"
check_csv "$work/address.json" "$work/address.csv" || fail "address table CSV"
grep -q '"65,535"' "$work/address.csv" || fail "a number with a comma is quoted"

# A child row's parent key: a ping's replies under their host. Two runs, so
# the times may differ: the shape and the addresses are compared.
"$snapshot" -n --format csv Ping 127.0.0.1 --count 2 --timeout 1000 >"$work/ping.csv"
python3 - "$work/ping.csv" <<'PY'
import csv, io, sys
with open(sys.argv[1], newline='') as f:
    records = list(csv.reader(io.StringIO(f.read(), newline=''), strict=True))
assert records[0][:2] == ['Parent', 'Reply from'], records[0]
assert len(records) == 4, records
assert all(len(record) == len(records[0]) for record in records), records
assert records[1][:2] == ['', '127.0.0.1'], records[1]
for reply in records[2:]:
    assert reply[:2] == ['127.0.0.1', '127.0.0.1'], reply
PY

# Both runs are in the history, newest first, and the first two compare.
"$snapshot" -n Scanner 127.0.0.1 127.0.0.3 --timeout 1000 >/dev/null
"$snapshot" --history --format json >"$work/history.json"
[ "$(jq '.rows | length' "$work/history.json")" = 3 ] || fail "three runs listed"
[ "$(jq -r '.rows[0].Tool' "$work/history.json")" = Scanner ] || fail "newest first"
[ "$(jq -r '.rows[0].Target' "$work/history.json")" = "127.0.0.1 - 127.0.0.3" ] || fail "scanner target"
[ "$(jq -r '[.rows[].Origin] | unique | .[0]' "$work/history.json")" = snapshot ] || fail "origin"
"$snapshot" --history ping --format csv | python3 -c '
import csv, sys
rows = list(csv.DictReader(sys.stdin))
assert [r["Tool"] for r in rows] == ["Ping", "Ping"], rows
'
"$snapshot" --diff 1 2 --format json >"$work/diff.json"
[ "$(jq -r .page "$work/diff.json")" = Diff ] || fail "diff page"
jq -e '.rows | type == "array"' "$work/diff.json" >/dev/null || fail "diff rows"
status=0
"$snapshot" --diff 1 3 >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "runs of two tools compared (status $status)"
status=0
"$snapshot" --diff 1 99 >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "a missing run compared (status $status)"
echo "formats: ok"
