// The sheets of an .xls, read with libfreexl (and the formulas and booleans
// it leaves out, with libgsf) in a child process: the library
// does not stand malformed files (a string's length read from the file goes
// unchecked into iconv), so what it does with one must not touch the
// program. The child sends the rows through a pipe as it reads them; a child
// that dies makes the file damaged.
#include <fcntl.h>
#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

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

// "B5" for row 4 and column 1 (from 0).
std::string CellName(uint32_t row, uint32_t column) {
  std::string name;
  for (uint32_t c = column + 1; c > 0; c = (c - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
  return name + std::to_string(row + 1);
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

// The cells libfreexl leaves out of the index-th sheet: the formulas and the
// booleans and errors (BIFF records FORMULA and BOOLERR, found in the
// workbook stream of the OLE2 file, which libgsf reads). A boolean or error
// gets its text; a formula gets none, its row is made bad (its stored
// value may be a duration or date whose format libfreexl would have had
// to tell). And the durations of the cells libfreexl gives as times of day
// only (times): from their records (NUMBER, RK, MULRK), with the days. Empty
// when the stream cannot be walked.
using CellPlace = std::pair<uint32_t, uint32_t>;  // row and column, from 0
struct LeftOut {
  std::map<CellPlace, std::string> cells, durations;
};
// The number an RK value holds: 30 bits of an integer or of the high half
// of a double, maybe in hundredths.
double RkNumber(uint32_t rk) {
  double v = 0;
  if (rk & 2) {
    v = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v, &bits, sizeof v);
  }
  return rk & 1 ? v / 100 : v;
}

LeftOut LeftOutCells(const std::string& path, int index, const std::set<CellPlace>& times) {
  LeftOut found;
  auto& cells = found.cells;
  GError* error = nullptr;
  GsfInput* file = gsf_input_stdio_new(path.c_str(), &error);
  GsfInfile* ole = file ? gsf_infile_msole_new(file, &error) : nullptr;
  GsfInput* stream = ole ? gsf_infile_child_by_name(ole, "Workbook") : nullptr;
  if (ole && !stream) stream = gsf_infile_child_by_name(ole, "Book");
  // a record: its type and length (16 bits each), then its data
  auto record = [stream](uint16_t& type, std::vector<uint8_t>& data) {
    const guint8* head = gsf_input_read(stream, 4, nullptr);
    if (!head) return false;
    type = static_cast<uint16_t>(head[0] | head[1] << 8);
    const size_t size = static_cast<size_t>(head[2] | head[3] << 8);
    data.resize(size);
    return size == 0 || gsf_input_read(stream, size, data.data()) != nullptr;
  };
  uint16_t type = 0;
  std::vector<uint8_t> data;
  std::vector<uint32_t> starts;  // of the sheets' substreams (BOUNDSHEET), in their order
  while (stream && record(type, data) && type != 0x000A)
    if (type == 0x0085 && data.size() >= 4) starts.push_back(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24);
  if (index >= 0 && static_cast<size_t>(index) < starts.size() &&
      !gsf_input_seek(stream, static_cast<gsf_off_t>(starts[static_cast<size_t>(index)]), G_SEEK_SET)) {
    static const std::map<uint8_t, const char*> kErrors = {{0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"},
                                                           {0x17, "#REF!"},  {0x1D, "#NAME?"},  {0x24, "#NUM!"},
                                                           {0x2A, "#N/A"}};
    auto u32 = [&data](size_t at) {
      return uint32_t{data[at]} | data[at + 1] << 8 | data[at + 2] << 16 | uint32_t{data[at + 3]} << 24;
    };
    auto duration = [&](CellPlace at, double days) {
      if (times.count(at) && std::isfinite(days)) DurationText(days, found.durations[at]);
    };
    for (bool first = true; record(type, data) && (first || type != 0x000A); first = false) {
      if (data.size() < 4) continue;
      const CellPlace place{data[0] | data[1] << 8, data[2] | data[3] << 8};
      if (type == 0x0203 && data.size() >= 14) {  // NUMBER
        double v = 0;
        std::memcpy(&v, data.data() + 6, sizeof v);
        duration(place, v);
      } else if (type == 0x027E && data.size() >= 10) {  // RK
        duration(place, RkNumber(u32(6)));
      } else if (type == 0x00BD && data.size() >= 12) {  // MULRK: xf and RK for each column
        for (size_t k = 0; 4 + k * 6 + 6 <= data.size() - 2; ++k)
          duration({place.first, place.second + static_cast<uint32_t>(k)}, RkNumber(u32(4 + k * 6 + 2)));
      }
      if ((type != 0x0006 && type != 0x0205) || data.size() < 8) continue;
      const std::pair<uint32_t, uint32_t> at{data[0] | data[1] << 8, data[2] | data[3] << 8};
      if (type == 0x0006) {
        cells[at] = {};
      } else if (data[7] == 0) {
        cells[at] = data[6] ? "1" : "0";
      } else {
        const auto e = kErrors.find(data[6]);
        cells[at] = e != kErrors.end() ? e->second : "#N/A";
      }
    }
  }
  if (error) g_error_free(error);
  if (stream) g_object_unref(stream);
  if (ole) g_object_unref(ole);
  if (file) g_object_unref(file);
  return found;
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
  std::set<CellPlace> times;  // what libfreexl gives as a time of day
  for (unsigned int r = 0; r < rows; ++r)
    for (unsigned int c = 0; c < columns; ++c) {
      FreeXL_CellValue v{};
      if (freexl_get_cell_value(handle, r, static_cast<unsigned short>(c), &v) == FREEXL_OK &&
          v.type == FREEXL_CELL_TIME)
        times.emplace(r, c);
    }
  const LeftOut found = LeftOutCells(path, index, times);
  const auto& leftOut = found.cells;
  std::vector<std::pair<uint32_t, std::string>> cells;
  std::string text, formula;
  for (unsigned int r = 0; r < rows; ++r) {
    cells.clear();
    formula.clear();
    for (unsigned int c = 0; c < columns; ++c) {
      FreeXL_CellValue v{};
      if (freexl_get_cell_value(handle, r, static_cast<unsigned short>(c), &v) != FREEXL_OK) continue;
      CellText(v, text);
      if (v.type == FREEXL_CELL_TIME) {
        const auto d = found.durations.find({r, c});
        if (d != found.durations.end()) text = d->second;
      }
      const auto other = text.empty() ? leftOut.find({r, c}) : leftOut.end();
      if (other != leftOut.end() && other->second.empty() && formula.empty())
        formula = CellName(r, c);
      else if (other != leftOut.end())
        text = other->second;
      if (!text.empty()) cells.emplace_back(c, text);
    }
    if (cells.empty() && formula.empty()) continue;
    std::fputc(kRow, f);
    Put(f, r + 1);
    Put(f, formula);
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
    row.cells.clear();
    Text(row.error);
    if (!row.error.empty())
      row.error = TrArgs("komórka %1: formuła, której wartości biblioteka .xls nie podaje; zapisz skoroszyt jako .xlsx",
                         {row.error});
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
