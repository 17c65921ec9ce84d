#!/usr/bin/env bash
# Checks that LibreOffice opens a workbook written by "oeecalc batch --out
# x.xlsx" and reads the figures written: the shifts of
# tests/fixtures/workbooks/plain.xlsx with --total, converted back to CSV by
#   soffice --headless --convert-to csv:"Text - txt - csv (StarCalc)":44,34,76,1,,0,false,true,true,false
# (the ninth option: the cells as shown, in the formats written), against the
# same run written as CSV. Needs libreoffice-calc-nogui.
# Usage: scripts/check-workbook-libreoffice.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
BIN="${1:-build}/bin/oeecalc"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$BIN" batch tests/fixtures/workbooks/plain.xlsx --total --out "$WORK/x.xlsx" 2>/dev/null
"$BIN" batch tests/fixtures/workbooks/plain.xlsx --total --out "$WORK/x.csv" 2>/dev/null
HOME="$WORK" soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false' \
  --outdir "$WORK/lo" "$WORK/x.xlsx" >"$WORK/soffice.log" 2>&1 || { cat "$WORK/soffice.log"; exit 1; }
# LibreOffice shows the shares with "%" and two decimals, and the durations as
# [h]:mm:ss: they are turned into the batch's texts before the comparison.
python3 - "$WORK/x.csv" "$WORK/lo/x.csv" <<'PY'
import csv, sys
ours = list(csv.reader(open(sys.argv[1], encoding="utf-8")))
lo = list(csv.reader(open(sys.argv[2], encoding="utf-8")))
header = ours[0]
shares = {"COP", "D", "W", "J", "OEE", "TEEP"}
def as_ours(name, value):
    if value == "":
        return ""
    if name in shares:
        return value[:-1] if value.endswith("%") and value.count(".") == 1 and len(value.split(".")[1]) == 3 else "?" + value
    if name in ("MTTR", "MTBF"):
        h, m, sec = (int(x) for x in value.split(":"))
        s = (h * 60 + m) * 60 + sec
        text = "%02d:%02d:%02d" % (s % 86400 // 3600, s % 3600 // 60, s % 60)
        return ("%dD %s" % (s // 86400, text)) if s > 86400 else text
    if name == "occ" and "." not in value:
        return value + ".0"
    return value
bad = 0
if lo[0] != header:
    print("header differs:", lo[0]); bad += 1
for a, b in zip(ours[1:], lo[1:]):
    converted = [as_ours(n, v) for n, v in zip(header, b)]
    if converted != a:
        print("ours:", a); print("LibreOffice:", converted); bad += 1
if len(ours) != len(lo):
    print("rows:", len(ours), "against", len(lo)); bad += 1
print("LibreOffice read %d rows of %d columns: %s" % (len(lo) - 1, len(header), "the same" if not bad else "DIFFERENT"))
sys.exit(1 if bad else 0)
PY
