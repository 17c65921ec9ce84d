#!/usr/bin/env bash
# Makes the workbooks of tests/fixtures/workbooks/: .xlsx and .ods assembled
# from the XML below and zipped with zip, .xls (and a second .ods) converted
# by LibreOffice:
#   soffice --headless --convert-to xls|ods --outdir DIR plain.xlsx
# Needs zip and libreoffice-calc-nogui (Debian). Run from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=tests/fixtures/workbooks
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export TZ=UTC

NS='xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'

# An .xlsx from a folder: $1 the folder, $2 the workbook, the sheets' XML as sheet1.xml, ...
xlsx_parts() {
  local d=$1
  mkdir -p "$d/_rels" "$d/xl/_rels" "$d/xl/worksheets"
  cat >"$d/[Content_Types].xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>
EOF
  cat >"$d/_rels/.rels" <<'EOF'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>
EOF
  cat >"$d/xl/_rels/workbook.xml.rels" <<'EOF'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>
EOF
  # styles: 0 General, 1 a date (14), 2 a date with time, 3 elapsed hours, 4 a time of day (20), 5 a percentage
  cat >"$d/xl/styles.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy\-mm\-dd\ hh:mm"/><numFmt numFmtId="165" formatCode="[h]:mm"/></numFmts><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts><fills count="1"><fill><patternFill patternType="none"/></fill></fills><borders count="1"><border/></borders><cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs><cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="165" applyNumberFormat="1"/><xf numFmtId="20" applyNumberFormat="1"/><xf numFmtId="10" applyNumberFormat="1"/></cellXfs></styleSheet>
EOF
}

zip_xlsx() {  # $1 folder, $2 file
  rm -f "$2"
  (cd "$1" && zip -q -X -r - '[Content_Types].xml' _rels xl) >"$2"
}

# cells.xlsx: each kind of cell, sparse rows, a merged header, two sheets.
d=$WORK/cells
xlsx_parts "$d"
cat >"$d/xl/workbook.xml" <<EOF
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook $NS><workbookPr/><sheets><sheet name="Zmiany" sheetId="1" r:id="rId1"/><sheet name="Inne dane" sheetId="2" r:id="rId2"/></sheets></workbook>
EOF
cat >"$d/xl/sharedStrings.xml" <<EOF
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst $NS count="4" uniqueCount="4"><si><t>Data</t></si><si><r><rPr><b/></rPr><t>Li</t></r><r><t xml:space="preserve">nia </t></r><rPh sb="0" eb="1"><t>ignored</t></rPh></si><si><t>Uwagi</t></si><si><t>M_x002D_1 &amp; "x"</t></si></sst>
EOF
cat >"$d/xl/worksheets/sheet1.xml" <<EOF
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet $NS><dimension ref="A1:H8"/><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>tz</t></is></c><c r="D1" t="inlineStr"><is><r><t>e</t></r><r><t>cp</t></r></is></c><c r="E1" t="str"><f>"occ"</f><v>occ</v></c><c r="F1" t="inlineStr"><is><t>law</t></is></c><c r="G1" t="s"><v>2</v></c></row>
<row r="2"><c r="A2" s="1"><v>45355</v></c><c r="B2" t="s"><v>3</v></c><c r="C2"><v>480</v></c><c r="D2" s="3"><v>0.27777777777777779</v></c><c r="E2"><v>2.5</v></c><c r="F2" t="b"><v>1</v></c><c r="G2" t="inlineStr"><is><t>a</t></is></c><c r="H2"><f>1+1</f><v>2</v></c></row>
<row r="3"><c r="A3" s="2"><v>45356.25</v></c><c r="C3"><v>4.8E2</v></c><c r="E3"><v>0.1</v></c><c r="H3" t="b"><v>0</v></c></row>
<row r="4"><c r="A4" s="1"/><c r="B4" t="inlineStr"><is><t></t></is></c></row>
<row r="5"><c r="A5" s="4"><v>1.25</v></c><c r="C5"><f>SUM(C2:C3)</f></c><c r="E5" t="e"><v>#DIV/0!</v></c></row>
<row r="6"><c r="A6" s="1"><v>59</v></c><c r="B6" s="1"><v>60</v></c><c r="C6" s="1"><v>61</v></c><c r="D6" s="5"><v>0.855</v></c></row>
<row r="8"><c t="inlineStr"><is><t>bez adresu</t></is></c><c><v>-0.5</v></c><c r="E8"><v>123456789012</v></c><c><v>1E-7</v></c></row>
</sheetData><mergeCells count="2"><mergeCell ref="G1:H1"/><mergeCell ref="A7:B7"/></mergeCells></worksheet>
EOF
cat >"$d/xl/worksheets/sheet2.xml" <<EOF
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet $NS><sheetData><row r="2"><c r="B2" t="inlineStr"><is><t>drugi</t></is></c></row></sheetData></worksheet>
EOF
zip_xlsx "$d" "$OUT/cells.xlsx"

# date1904.xlsx: the 1904 date system.
sed -i 's|<workbookPr/>|<workbookPr date1904="1"/>|' "$d/xl/workbook.xml"
zip_xlsx "$d" "$OUT/date1904.xlsx"

# plain.xlsx: a table of shifts, and the same as .ods and .xls by LibreOffice.
d=$WORK/plain
xlsx_parts "$d"
cat >"$d/xl/workbook.xml" <<EOF
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook $NS><sheets><sheet name="Zmiany" sheetId="1" r:id="rId1"/><sheet name="Pusty" sheetId="2" r:id="rId2"/></sheets></workbook>
EOF
cat >"$d/xl/sharedStrings.xml" <<EOF
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst $NS count="3" uniqueCount="3"><si><t>Linia</t></si><si><t>L1</t></si><si><t>L2</t></si></sst>
EOF
cat >"$d/xl/worksheets/sheet1.xml" <<EOF
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet $NS><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>Data</t></is></c><c r="B1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>tz</t></is></c><c r="D1" t="inlineStr"><is><t>ecp</t></is></c><c r="E1" t="inlineStr"><is><t>aw</t></is></c><c r="F1" t="inlineStr"><is><t>law</t></is></c><c r="G1" t="inlineStr"><is><t>count</t></is></c><c r="H1" t="inlineStr"><is><t>braki</t></is></c><c r="I1" t="inlineStr"><is><t>occ</t></is></c></row>
<row r="2"><c r="A2" s="1"><v>45355</v></c><c r="B2" t="s"><v>1</v></c><c r="C2"><v>480</v></c><c r="D2" s="3"><v>0.27777777777777779</v></c><c r="E2"><v>30</v></c><c r="F2"><v>2</v></c><c r="G2"><v>100</v></c><c r="H2"><v>3</v></c><c r="I2"><v>2.5</v></c></row>
<row r="3"><c r="A3" s="1"><v>45356</v></c><c r="B3" t="s"><v>2</v></c><c r="C3"><v>480</v></c><c r="D3"><v>300</v></c><c r="G3"><v>90</v></c><c r="I3"><v>1.25</v></c></row>
<row r="5"><c r="A5" s="1"><v>45363</v></c><c r="B5" t="s"><v>1</v></c><c r="C5"><v>450</v></c><c r="D5"><v>420</v></c><c r="E5"><v>5</v></c><c r="F5"><v>1</v></c><c r="G5"><v>150</v></c><c r="H5"><v>10</v></c><c r="I5"><v>2</v></c></row>
</sheetData></worksheet>
EOF
cat >"$d/xl/worksheets/sheet2.xml" <<EOF
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet $NS><sheetData/></worksheet>
EOF
zip_xlsx "$d" "$OUT/plain.xlsx"
if command -v soffice >/dev/null; then
  for f in xls ods; do
    soffice --headless --convert-to "$f" --outdir "$WORK/lo" "$OUT/plain.xlsx" >/dev/null 2>&1
    cp "$WORK/lo/plain.$f" "$OUT/plain.$f"
  done
  # the cells as .xls: LibreOffice writes booleans and formulas as FORMULA records
  soffice --headless --convert-to xls --outdir "$WORK/lo" "$OUT/cells.xlsx" >/dev/null 2>&1
  cp "$WORK/lo/cells.xls" "$OUT/cells.xls"
else
  echo "soffice not found: plain.xls and plain.ods kept as they are" >&2
fi

# Workbooks that are refused (and freexl_overread.xls, kept as the fuzzer
# found it: an .xls whose string length libfreexl reads past its buffer).
zip_xlsx "$d" "$WORK/whole.xlsx"
head -c 1000 "$WORK/whole.xlsx" >"$OUT/damaged.xlsx"   # the ZIP's directory cut off
[ -f "$OUT/plain.xls" ] && head -c 3000 "$OUT/plain.xls" >"$OUT/damaged.xls"
rm -f "$OUT/encrypted.xlsx"
(cd "$d" && zip -q -X -r -P tajne - '[Content_Types].xml' _rels xl) >"$OUT/encrypted.xlsx"
(cd "$d" && rm -f "$WORK/m.xlsx" && zip -q -X -r - '[Content_Types].xml' _rels xl/workbook.xml xl/_rels) >"$OUT/missing_part.xlsx"
printf '<worksheet %s><sheetData><row r="1"><c r="A1"><v>1</v></row></sheetData></worksheet>' "$NS" >"$d/xl/worksheets/sheet1.xml"
zip_xlsx "$d" "$OUT/bad_xml.xlsx"
# a sheet that unpacks to 100 MB of blanks: past the ratio no real sheet has
{
  printf '<?xml version="1.0"?><worksheet %s><sheetData>' "$NS"
  head -c 100000000 /dev/zero | tr '\0' ' '
  printf '</sheetData></worksheet>'
} >"$d/xl/worksheets/sheet1.xml"
zip_xlsx "$d" "$OUT/bomb.xlsx"
# what a password makes of an .xlsx: an OLE2 file with an "EncryptedPackage" stream
# (only its header and the stream's name in UTF-16, which is what is looked for)
{
  printf '\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1'
  head -c 504 /dev/zero
  printf 'E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0'
  head -c 480 /dev/zero
} >"$OUT/encrypted_package.xlsx"
echo "nie skoroszyt" >"$WORK/note.txt"
rm -f "$OUT/not_workbook.zip"
(cd "$WORK" && zip -q -X - note.txt) >"$OUT/not_workbook.zip"

# cells.ods: the cells of an OpenDocument spreadsheet, two tables.
d=$WORK/ods
mkdir -p "$d/META-INF"
printf 'application/vnd.oasis.opendocument.spreadsheet' >"$d/mimetype"
cat >"$d/META-INF/manifest.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2"><manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>
EOF
cat >"$d/content.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" office:version="1.2"><office:body><office:spreadsheet>
<table:table table:name="Pierwszy"><table:table-column table:number-columns-repeated="8"/>
<table:table-row><table:table-cell office:value-type="string"><text:p>Data</text:p></table:table-cell><table:table-cell><text:p>Linia</text:p></table:table-cell><table:table-cell><text:p>tz</text:p></table:table-cell><table:table-cell><text:p>ecp</text:p></table:table-cell><table:table-cell table:number-columns-spanned="2"><text:p>Uwagi</text:p></table:table-cell><table:covered-table-cell/><table:table-cell><text:p>law</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="date" office:date-value="2024-03-04"><text:p>04.03.24</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>L<text:span>1</text:span><text:s text:c="2"/>a</text:p><text:p>b</text:p><office:annotation><text:p>komentarz</text:p></office:annotation></table:table-cell><table:table-cell office:value-type="float" office:value="480" calcext:value-type="float"><text:p>480,00</text:p></table:table-cell><table:table-cell office:value-type="time" office:time-value="PT26H40M00S"><text:p>26:40</text:p></table:table-cell><table:table-cell table:number-columns-repeated="2" office:value-type="percentage" office:value="0.855"><text:p>85,5%</text:p></table:table-cell><table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>PRAWDA</text:p></table:table-cell><table:table-cell table:number-columns-repeated="1017"/></table:table-row>
<table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
<table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="date" office:date-value="2024-03-05T06:30:00"/><table:table-cell/><table:table-cell table:formula="of:=1+1" office:value-type="float" office:value="2"/></table:table-row>
<table:table-row><table:table-cell table:formula="of:=[.Z1]"/><table:table-cell office:value-type="float" office:value="0.1"/></table:table-row>
<table:table-row table:number-rows-repeated="1048000"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
</table:table>
<table:table table:name="Drugi"><table:table-row><table:table-cell office:value-type="string"><text:p>drugi</text:p></table:table-cell></table:table-row></table:table>
</office:spreadsheet></office:body></office:document-content>
EOF
rm -f "$OUT/cells.ods"
(cd "$d" && zip -q -X -0 - mimetype && true) >"$WORK/ods.zip"
(cd "$d" && cp "$WORK/ods.zip" "$WORK/cells.ods" && zip -q -X -r "$WORK/cells.ods" META-INF content.xml)
cp "$WORK/cells.ods" "$OUT/cells.ods"
# an .ods saved with a password: its manifest says how content.xml is encrypted
sed -i 's|manifest:media-type="text/xml"/>|manifest:media-type="text/xml"><manifest:encryption-data manifest:checksum-type="SHA1/1K" manifest:checksum="AAAA"><manifest:algorithm manifest:algorithm-name="Blowfish CFB" manifest:initialisation-vector="AAAA"/></manifest:encryption-data></manifest:file-entry>|' "$d/META-INF/manifest.xml"
head -c 2000 /dev/urandom >"$d/content.xml"
cp "$WORK/ods.zip" "$WORK/encrypted.ods"
(cd "$d" && zip -q -X -r "$WORK/encrypted.ods" META-INF content.xml)
cp "$WORK/encrypted.ods" "$OUT/encrypted.ods"
ls -l "$OUT"
