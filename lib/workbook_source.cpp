/*
 * Opens and reads workbooks: sheet lookup and its messages, ZIP parts unpacked through libzip
 * within a size limit and a packed-to-unpacked ratio, and an expat parse fed from those parts
 * piece by piece that a handler can suspend. Data flows ZipArchive → ZipPart::Read →
 * XmlPart::Parse → the subclass's Start/End/Text handlers, which may Pause so that Parse returns
 * after a row. WorkbookKindOf picks the reader from the file's first bytes and ZIP entries.
 * WorkbookTableSource owns one SheetReader and turns its rows into CsvRecords, with the first row
 * taken as the header that fixes the width.
 */
#include "lib/workbook_source.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>

#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "lib/workbook_parts.h"

namespace workbook {

namespace {

// Each Parse loop step unpacks at most this many bytes (64 KiB) straight into expat's buffer.
constexpr size_t kChunk = size_t{64} << 10;

}  // namespace

std::string Protected(const std::string& shown) {
  return shown + ": " + Tr("skoroszyt jest chroniony hasłem (zaszyfrowany); zapisz go bez hasła");
}

// ---------------------------------------------------------------------------
// The sheets and rows

void SheetReader::SpreadMerges(Row&) {}

// A name is matched before a number, so a sheet named "1" wins over the first sheet. With names
// {"2023", "Data"}, "2" is no name, reads as 2 and gives index 1; "0", "+2" and "2a" give -1.
int FindSheet(const std::string& sheet, const std::vector<std::string>& names) {
  if (sheet.empty()) return names.empty() ? -1 : 0;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == sheet) return static_cast<int>(i);
  int number = 0;
  // The end check rejects trailing characters, and from_chars rejects leading spaces and '+'.
  const auto [end, ec] = std::from_chars(sheet.data(), sheet.data() + sheet.size(), number);
  if (ec == std::errc() && end == sheet.data() + sheet.size() && number >= 1 &&
      static_cast<size_t>(number) <= names.size())
    return number - 1;
  return -1;
}

std::string MissingSheet(const std::string& shown, const std::string& sheet, const std::vector<std::string>& names) {
  std::string list;
  // The list reads like 1 "Data", 2 "Totals" for the message.
  for (size_t i = 0; i < names.size(); ++i) list += (i ? ", " : "") + std::to_string(i + 1) + " \"" + names[i] + "\"";
  if (names.empty()) return shown + ": " + Tr("skoroszyt nie ma żadnego arkusza");
  return shown + ": " + TrArgs("nie ma arkusza \"%1\"; arkusze: %2", {sheet, list});
}

// ---------------------------------------------------------------------------
// The ZIP container

ZipArchive::ZipArchive(const std::string& path, const std::string& shown) : shown_(shown) {
  int error = 0;
  zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (zip_) return;
  // Only these two codes are told apart; any other failure is reported as a damaged ZIP directory.
  if (error == ZIP_ER_MEMORY) throw std::bad_alloc();
  if (error == ZIP_ER_OPEN) throw PlxError(FileFailure(FileAction::Read, shown, errno));
  throw PlxError(shown + ": " + Tr("uszkodzony plik ZIP skoroszytu (katalog ZIP nie daje się odczytać)"));
}

ZipArchive::~ZipArchive() {
  // The archive is read-only, so it is discarded rather than closed and written.
  if (zip_) zip_discard(zip_);
}

int64_t ZipArchive::Locate(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), 0); }

ZipPart::ZipPart(const ZipArchive& zip, const std::string& name, uint64_t limit)
    : zip_(zip), name_(name), limit_(limit) {
  const int64_t index = zip.Locate(name);
  if (index < 0) throw PlxError(zip.shown() + ": " + TrArgs("skoroszyt bez części %1", {name}));
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0)
    throw PlxError(zip.shown() + ": " + TrArgs("część %1 jest uszkodzona", {name}));
  // An encrypted entry is refused before zip_fopen_index, so it gets the password message instead
  // of a damaged-part one.
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    throw PlxError(Protected(zip.shown()));
  // The declared size is only a first check; Read counts the bytes actually unpacked, since the
  // directory may understate them.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > limit) TooLarge(false);
  // When the packed size is unknown, packed_ stays 0, and any part past kRatioFrom then fails the
  // ratio test.
  if (st.valid & ZIP_STAT_COMP_SIZE) packed_ = st.comp_size;
  file_ = zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(index), 0);
  if (!file_) throw PlxError(zip.shown() + ": " + TrArgs("część %1 jest uszkodzona", {name}));
}

ZipPart::~ZipPart() {
  if (file_) zip_fclose(file_);
}

void ZipPart::TooLarge(bool ratio) const {
  if (ratio)
    throw PlxError(zip_.shown() + ": " +
                   TrArgs("część %1 rozpakowuje się ponad %2 razy większa, niż jest spakowana (bomba ZIP?); nie jest "
                          "czytana",
                          {name_, std::to_string(kMaxRatio)}));
  throw PlxError(zip_.shown() + ": " +
                 TrArgs("część %1 rozpakowuje się do więcej niż %2 MB (bomba ZIP?); nie jest czytana",
                        {name_, std::to_string(limit_ >> 20)}));
}

// The limits are checked after each piece, so at most one piece past a limit is unpacked. With 100
// KiB packed, the ratio test trips once more than 81,920,000 bytes (100 KiB × 800) have come out.
size_t ZipPart::Read(char* buffer, size_t capacity) {
  const zip_int64_t n = zip_fread(file_, buffer, capacity);
  if (n < 0) throw PlxError(zip_.shown() + ": " + TrArgs("część %1 jest uszkodzona", {name_}));
  unpacked_ += static_cast<uint64_t>(n);
  if (unpacked_ > limit_) TooLarge(false);
  if (unpacked_ > kRatioFrom && unpacked_ / kMaxRatio > packed_) TooLarge(true);
  return static_cast<size_t>(n);
}

std::string ReadSmallPart(const ZipArchive& zip, const std::string& name) {
  ZipPart part(zip, name, kMaxOtherPart);
  std::string text;
  char buffer[4096];
  // The whole part is held in memory, bounded by kMaxOtherPart.
  for (size_t n; (n = part.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// ---------------------------------------------------------------------------
// The XML of a part

XmlPart::XmlPart(const ZipArchive& zip, const std::string& name, uint64_t limit, bool namespaces)
    : part_(zip, name, limit),
      zip_(zip),
      name_(name),
      parser_(namespaces ? XML_ParserCreateNS(nullptr, '|') : XML_ParserCreate(nullptr)) {
  if (!parser_) throw std::bad_alloc();
  // The static handlers get this back as their self pointer.
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser_, OnText);
}

XmlPart::~XmlPart() { XML_ParserFree(parser_); }

// The last '|' or ':' wins: "uri|x:c" gives "c", and a name with neither is returned whole.
std::string_view LocalName(const char* name) {
  const char* local = name;
  const char* p = name;
  for (; *p; ++p)
    if (*p == '|' || *p == ':') local = p + 1;
  return std::string_view(local, static_cast<size_t>(p - local));
}

// Expat passes name, value pairs ended by a null name. Only local names are compared, so the first
// attribute with that local name wins whatever its prefix.
const char* XmlPart::Attribute(const char** attributes, std::string_view local) {
  for (const char** a = attributes; *a; a += 2)
    if (LocalName(*a) == local) return a[1];
  return nullptr;
}

// Handlers must not throw through expat: a failure stops the parser and
// Parse throws it again.
#define WORKBOOK_HANDLER(call)                 \
  auto* part = static_cast<XmlPart*>(self);    \
  try {                                        \
    call;                                      \
  } catch (...) {                              \
    part->failure_ = std::current_exception(); \
    XML_StopParser(part->parser_, XML_FALSE);  \
  }

void XmlPart::OnStart(void* self, const char* name, const char** attributes) {
  WORKBOOK_HANDLER(part->Start(LocalName(name), attributes))
}
void XmlPart::OnEnd(void* self, const char* name) { WORKBOOK_HANDLER(part->End(LocalName(name))) }
void XmlPart::OnText(void* self, const char* text, int length) {
  auto* p = static_cast<XmlPart*>(self);
  // Text is dropped before the handler when unwanted, which skips a virtual call for every run of
  // whitespace between elements.
  if (!p->wantText_) return;
  WORKBOOK_HANDLER(part->Text(std::string_view(text, static_cast<size_t>(length))))
}
#undef WORKBOOK_HANDLER

void XmlPart::Pause() {
  // A resumable stop takes effect once the current handler returns; XML_ParseBuffer or
  // XML_ResumeParser then reports XML_STATUS_SUSPENDED.
  paused_ = true;
  XML_StopParser(parser_, XML_TRUE);
}

int64_t XmlPart::line() const { return static_cast<int64_t>(XML_GetCurrentLineNumber(parser_)); }

void XmlPart::Damaged(const std::string& why) const {
  throw PlxError(zip_.shown() + ": " +
                 TrArgs("część %1 jest uszkodzona (wiersz XML %2: %3)", {name_, std::to_string(line()), why}));
}

// Once done_ is set, every later call returns false without touching the parser or the part.
bool XmlPart::Parse() {
  if (done_) return false;
  auto check = [this](XML_Status status) {
    // A stored handler failure is thrown before the status is looked at, because the aborted
    // parser also reports an error.
    if (failure_) std::rethrow_exception(failure_);
    if (status == XML_STATUS_ERROR) Damaged(XML_ErrorString(XML_GetErrorCode(parser_)));
    return status;
  };
  // A suspended parse resumes first within the piece already handed to expat. Only when that piece
  // was the last is the part finished; otherwise the loop reads more.
  if (paused_) {
    paused_ = false;
    if (check(XML_ResumeParser(parser_)) == XML_STATUS_SUSPENDED) return true;
    if (last_) {
      done_ = true;
      return false;
    }
  }
  for (;;) {
    // Expat owns this buffer, so the part unpacks into it with no extra copy.
    void* buffer = XML_GetBuffer(parser_, static_cast<int>(kChunk));
    if (!buffer) throw std::bad_alloc();
    const size_t n = part_.Read(static_cast<char*>(buffer), kChunk);
    // A read of 0 bytes marks the final, empty call that lets expat check the document is
    // complete. It is kept in last_ so that a resume after this call knows no input is left.
    last_ = n == 0;
    if (check(XML_ParseBuffer(parser_, static_cast<int>(n), last_)) == XML_STATUS_SUSPENDED) return true;
    if (last_) {
      done_ = true;
      return false;
    }
  }
}

}  // namespace workbook

// ---------------------------------------------------------------------------
// The source

bool MayBeWorkbook(std::string_view head) {
  return head.starts_with("PK\x03\x04") || head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

// An OLE2 file is taken as .xls without opening it. A ZIP is tested for xl/workbook.xml, then for
// an OpenDocument mimetype with trailing whitespace trimmed, then for an encrypted package.
WorkbookKind WorkbookKindOf(std::string_view head, const std::string& path, const std::string& shown) {
  if (head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return WorkbookKind::Xls;
  if (!head.starts_with("PK\x03\x04")) return WorkbookKind::None;
  const workbook::ZipArchive zip(path, shown);
  if (zip.Locate("xl/workbook.xml") >= 0) return WorkbookKind::Xlsx;
  if (zip.Locate("mimetype") >= 0) {
    std::string type = workbook::ReadSmallPart(zip, "mimetype");
    while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) type.pop_back();
    if (type == "application/vnd.oasis.opendocument.spreadsheet") return WorkbookKind::Ods;
  }
  if (zip.Locate("EncryptedPackage") >= 0) throw PlxError(workbook::Protected(shown));
  throw PlxError(shown + ": " + Tr("plik ZIP nie jest skoroszytem (.xlsx ani .ods)"));
}

WorkbookTableSource::WorkbookTableSource(const std::string& path, WorkbookKind kind, const std::string& sheet,
                                         const std::string& shown, bool temporary)
    : path_(path), temporary_(temporary), row_(std::make_unique<workbook::Row>()) {
  // For WorkbookKind::None reader_ stays null, and Next returns false at once.
  try {
    if (kind == WorkbookKind::Xlsx) reader_ = workbook::OpenXlsx(path, sheet, shown);
    if (kind == WorkbookKind::Ods) reader_ = workbook::OpenOds(path, sheet, shown);
    if (kind == WorkbookKind::Xls) reader_ = workbook::OpenXls(path, sheet, shown);
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the temporary file is removed
    // here.
    if (temporary_) std::remove(path_.c_str());
    throw;
  }
}

WorkbookTableSource::~WorkbookTableSource() {
  // The reader, which holds the file open, is released before the file is removed.
  reader_.reset();
  if (temporary_) std::remove(path_.c_str());
}

uint64_t WorkbookTableSource::consumed() const { return reader_ ? reader_->consumed() : 0; }

bool WorkbookTableSource::Next(CsvRecord& record) {
  if (!reader_ || !reader_->NextRow(*row_)) return false;
  // The first row is the header: its merged cells are spread before its cell count fixes width_.
  if (!headerRead_) {
    reader_->SpreadMerges(*row_);
    width_ = row_->cells.size();
    headerRead_ = true;
  }
  size_t bytes = 0;
  for (const std::string& cell : row_->cells) bytes += cell.size();
  record.bad = !row_->error.empty();
  // The record is reused between calls, so a previous row's error is cleared.
  record.error = CsvError{};
  record.line = row_->number;
  // An oversized row keeps its line but loses its cells: it becomes width_ empty fields and is
  // marked bad.
  if (bytes > CsvReader::kMaxRecord) {
    row_->cells.assign(width_, std::string());
    record.bad = true;
    row_->error = TrArgs("wiersz dłuższy niż %1 MB", {std::to_string(CsvReader::kMaxRecord >> 20)});
  }
  if (record.bad) {
    record.error.at.line = row_->number;
    record.error.message = row_->error;
  }
  // Short rows are padded and long ones kept: with a 3-cell header, a 1-cell row gives 3 fields
  // and a 5-cell row gives 5.
  if (row_->cells.size() < width_) row_->cells.resize(width_);
  record.fields.assign(row_->cells.begin(), row_->cells.end());
  return true;
}
