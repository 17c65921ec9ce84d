// The sheets of an .xls, read with libfreexl in a child process: the library
// does not stand malformed files (a string's length read from the file goes
// unchecked into iconv), so what it does with one must not touch the
// program. The child sends the rows through a pipe as it reads them; a child
// that dies makes the file damaged.
#include <fcntl.h>
#include <freexl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "lib/workbook_parts.h"

namespace workbook {

namespace {

// An OLE2 file that holds an encrypted Office Open XML package (what a
// password does to an .xlsx) names its stream "EncryptedPackage".
bool HasEncryptedPackage(const std::string& path) {
  static const std::string kName = [] {
    std::string name;
    for (char c : std::string("EncryptedPackage")) name += {c, '\0'};
    return name;
  }();
  std::ifstream file(path, std::ios::binary);
  std::string window;
  char buffer[1 << 16];
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    window.append(buffer, static_cast<size_t>(file.gcount()));
    if (window.find(kName) != std::string::npos) return true;
    window.erase(0, window.size() - std::min(window.size(), kName.size()));
  }
  return false;
}

// What the child says first.
enum Message : char {
  kOpenFailed = 'F',  // then the code and errno
  kProtected = 'P',
  kNoSheet = 'N',  // then the names
  kSheet = 'S',    // then the rows
  kRow = 'R',      // the row, the cells: column and text
  kEnd = 'Z',
};

void Put(std::FILE* f, uint32_t n) { std::fwrite(&n, sizeof n, 1, f); }
void Put(std::FILE* f, const std::string& text) {
  Put(f, static_cast<uint32_t>(text.size()));
  std::fwrite(text.data(), 1, text.size(), f);
}

void CellText(const FreeXL_CellValue& v, std::string& text) {
  text.clear();
  switch (v.type) {
    case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
    case FREEXL_CELL_DOUBLE:
      if (std::isfinite(v.value.double_value)) NumberText(v.value.double_value, text);
      break;
    case FREEXL_CELL_TIME:  // "08:00:00"
      if (v.value.text_value) text = v.value.text_value;
      if (text.size() > 1 && text[0] == '0' && text[1] != ':') text.erase(0, 1);
      break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:      // "2024-03-04"
    case FREEXL_CELL_DATETIME:  // "2024-03-04 06:00:00"
      if (v.value.text_value) text = v.value.text_value;
      if (v.type == FREEXL_CELL_DATETIME && text.ends_with(" 00:00:00")) text.resize(text.size() - 9);
      break;
    default: break;
  }
}

// The child: reads the sheet and writes what it finds to f.
void ReadInChild(const std::string& path, const std::string& sheet, std::FILE* f) {
  const void* handle = nullptr;
  const int opened = freexl_open(path.c_str(), &handle);
  if (opened != FREEXL_OK) {
    std::fputc(kOpenFailed, f);
    Put(f, static_cast<uint32_t>(-opened));
    Put(f, static_cast<uint32_t>(errno));
    return;
  }
  unsigned int info = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
    std::fputc(kProtected, f);
    return;
  }
  unsigned int count = 0;
  freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
  std::vector<std::string> names;
  for (unsigned int i = 0; i < count && i < 65535; ++i) {
    const char* name = nullptr;
    freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
    names.emplace_back(name ? name : "");
  }
  const int index = FindSheet(sheet, names);
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (index < 0 || freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
    std::fputc(kNoSheet, f);
    Put(f, static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) Put(f, name);
    return;
  }
  std::fputc(kSheet, f);
  std::vector<std::pair<uint32_t, std::string>> cells;
  std::string text;
  for (unsigned int r = 0; r < rows; ++r) {
    cells.clear();
    for (unsigned int c = 0; c < columns; ++c) {
      FreeXL_CellValue v{};
      if (freexl_get_cell_value(handle, r, static_cast<unsigned short>(c), &v) != FREEXL_OK) continue;
      CellText(v, text);
      if (!text.empty()) cells.emplace_back(c, text);
    }
    if (cells.empty()) continue;
    std::fputc(kRow, f);
    Put(f, r + 1);
    Put(f, static_cast<uint32_t>(cells.size()));
    for (const auto& [c, t] : cells) {
      Put(f, c);
      Put(f, t);
    }
  }
  std::fputc(kEnd, f);
  freexl_close(handle);
}

class XlsReader : public SheetReader {
 public:
  XlsReader(const std::string& path, const std::string& sheet, const std::string& shown) : shown_(shown) {
    int fds[2];
    if (::pipe(fds) != 0) throw PlxError(FileFailure(FileAction::Read, shown, errno));
    std::fflush(nullptr);
    child_ = ::fork();
    if (child_ == 0) {
      ::close(fds[0]);
      // what the library or a sanitizer would say of a bad file is no text of the program
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
      }
      std::FILE* f = ::fdopen(fds[1], "w");
      if (f) {
        ReadInChild(path, sheet, f);
        std::fflush(f);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    if (child_ < 0) {
      ::close(fds[0]);
      throw PlxError(FileFailure(FileAction::Read, shown, errno));
    }
    in_ = ::fdopen(fds[0], "r");
    if (!in_) {
      ::close(fds[0]);
      Stop();
      throw std::bad_alloc();
    }
    try {
      First(path, sheet);
    } catch (...) {
      Stop();
      throw;
    }
  }
  ~XlsReader() override { Stop(); }

  bool NextRow(Row& row) override {
    if (ended_) return false;
    const int m = std::fgetc(in_);
    if (m == kEnd) return !(ended_ = true);
    if (m != kRow) Damaged();
    row.number = Number();
    row.error.clear();
    row.cells.clear();
    for (uint32_t n = Number(); n > 0; --n) {
      const uint32_t column = Number();
      if (column >= kMaxColumns) Damaged();
      if (row.cells.size() <= column) row.cells.resize(column + 1);
      Text(row.cells[column]);
    }
    return true;
  }

 private:
  void First(const std::string& path, const std::string& sheet) {
    const int m = std::fgetc(in_);
    if (m == kSheet) return;
    if (m == kProtected) throw PlxError(Protected(shown_));
    if (m == kNoSheet) {
      std::vector<std::string> names(std::min<uint32_t>(Number(), 65535));
      for (std::string& name : names) Text(name);
      throw PlxError(MissingSheet(shown_, sheet, names));
    }
    if (m == kOpenFailed) {
      const int code = -static_cast<int>(Number());
      const int failed = static_cast<int>(Number());
      if (code == FREEXL_FILE_NOT_FOUND) throw PlxError(FileFailure(FileAction::Read, shown_, failed));
      if (HasEncryptedPackage(path)) throw PlxError(Protected(shown_));
    }
    Damaged();
  }

  uint32_t Number() {
    uint32_t n = 0;
    if (std::fread(&n, sizeof n, 1, in_) != 1) Damaged();
    return n;
  }
  void Text(std::string& text) {
    const uint32_t size = Number();
    if (size > (uint32_t{1} << 20)) Damaged();  // no cell of an .xls is that long
    text.resize(size);
    if (size && std::fread(text.data(), 1, size, in_) != size) Damaged();
  }

  [[noreturn]] void Damaged() const {
    throw PlxError(shown_ + ": " + Tr("plik OLE2 nie jest skoroszytem .xls albo jest uszkodzony"));
  }

  void Stop() {
    if (in_) std::fclose(in_);
    in_ = nullptr;
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    child_ = -1;
  }

  std::string shown_;
  pid_t child_ = -1;
  std::FILE* in_ = nullptr;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<SheetReader> OpenXls(const std::string& path, const std::string& sheet, const std::string& shown) {
  return std::make_unique<XlsReader>(path, sheet, shown);
}

}  // namespace workbook
