// The workbook readers. The first byte chooses what the rest is: a whole
// file (a ZIP or OLE2 file as it comes), the sheet part of an .xlsx, its
// shared strings (under a sheet that uses them), or the content.xml of an
// .ods; the parts are zipped into a workbook here, so that the fuzzer works
// on the XML rather than on deflated bytes. Whatever the input, the reading
// ends with the records or a PlxError; records come in the order of their
// rows, none narrower than the header, their text UTF-8 when the XML was.
#include <zip.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "lib/PlxError.h"
#include "lib/workbook_source.h"

namespace {

const std::string kNs =
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

const std::string& Path() {
  static const std::string path = "/tmp/oee_fuzz_workbook_" + std::to_string(::getpid());
  return path;
}

void Zip(const std::vector<std::pair<std::string, std::string>>& parts) {
  int error = 0;
  zip_t* zip = zip_open(Path().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  FUZZ_CHECK(zip != nullptr);
  for (const auto& [name, text] : parts) {
    zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
    FUZZ_CHECK(source && zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) >= 0);
  }
  FUZZ_CHECK(zip_close(zip) == 0);
}

void Xlsx(const std::string& sheet, const std::string& strings) {
  Zip({{"xl/workbook.xml", "<workbook " + kNs +
                               "><workbookPr date1904=\"0\"/><sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>"
                               "<sheet name=\"B\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"x/worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/></Relationships>"},
       {"xl/styles.xml",
        "<styleSheet " + kNs +
            "><numFmts><numFmt numFmtId=\"164\" formatCode=\"[h]:mm\"/></numFmts><cellXfs><xf numFmtId=\"0\"/>"
            "<xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>"},
       {"xl/sharedStrings.xml", strings},
       {"xl/worksheets/sheet1.xml", sheet}});
}

void Ods(const std::string& content) {
  Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

void ReadSheet(const std::string& path, const std::string& sheet) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  FUZZ_CHECK(f != nullptr);
  char head[8] = {};
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  try {
    const WorkbookKind kind = WorkbookKindOf(std::string_view(head, n), path, "x");
    if (kind == WorkbookKind::None) return;
    WorkbookTableSource source(path, kind, sheet, "x");
    CsvRecord r;
    int64_t line = 0;
    size_t width = 0;
    bool first = true;
    // a repeated row may stand for millions: the first ones do
    for (int64_t count = 0; count < 100000 && source.Next(r); ++count) {
      FUZZ_CHECK(r.line > line);
      line = r.line;
      if (first) width = r.fields.size();
      first = false;
      FUZZ_CHECK(r.fields.size() >= width);
      FUZZ_CHECK(!r.bad || !r.error.message.empty());
    }
  } catch (const PlxError& e) {
    FUZZ_CHECK(std::string_view(e.what()).find('x') != std::string_view::npos);  // it names the file
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      std::FILE* f = std::fopen(Path().c_str(), "wb");
      FUZZ_CHECK(f && std::fwrite(rest.data(), 1, rest.size(), f) == rest.size());
      std::fclose(f);
      break;
    }
    case 1: Xlsx(rest, "<sst " + kNs + "><si><t>tz</t></si></sst>"); break;
    case 2:
      Xlsx("<worksheet " + kNs +
               "><sheetData><row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row><row><c t=\"s\"><v>2</v>"
               "</c></row></sheetData></worksheet>",
           rest);
      break;
    default: Ods(rest); break;
  }
  ReadSheet(Path(), data[0] & 4 ? "2" : "");
  std::remove(Path().c_str());
  return 0;
}
