// Utility unit of the framework: number pictures, duration, date and
// percentage texts, calendar arithmetic, string, file, colour and system
// helpers, Base64, EAN check digits and the process-wide format settings.
// Standard library only: the services that need the windowing system
// (opening documents, monitors, the cursor, message processing, pictures)
// are reached through the small interfaces below, implemented with Qt in
// platform/ and installed by the application.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Process-wide format settings of our own. The engine formats numbers only
// through these, never through the C or C++ global locale.
struct TFormatSettings {
  char DecimalSeparator = '.';
  std::string ThousandSeparator = ",";
  char DateSeparator = '-';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string ShortTimeFormat = "hh:nn:ss";
};
TFormatSettings& FormatSettings();

// Number picture formatting ("0", "#", ".", ",", literals, quoted text,
// up to three ";" sections). Halves round away from zero.
std::string FormatFloat(std::string_view picture, long double value);

// The folder of the running executable, ending with "/".
std::string AppFolder();
// AppFolder() + name + "/".
std::string AppSubFolder(std::string_view name);
// b when flag is true, else a.
int32_t IffInt(bool flag, int32_t a, int32_t b);

class TMyMath {
 public:
  // Share of czesc in calosc in percent; 0 for a zero whole or part. Not clamped.
  float procent(int64_t calosc, int64_t czesc) const;
  float procent(float calosc, float czesc) const;
  // prc percent of calosc; 0 when either is 0.
  float procentF(float calosc, float prc) const;
};

// ---------------------------------------------------------------------------
// Hooks to the rest of the framework

// Phrase lookup used for month and day names. The phrase store lives above
// this unit, so it installs itself here at start-up; until then (and with
// nullptr) every phrase reads as the empty text. Returns the hook it replaces.
using TPhraseHook = std::string (*)(int32_t nr);
TPhraseHook SetPhraseHook(TPhraseHook hook);
std::string LibPhrase(int32_t nr);

// ---------------------------------------------------------------------------
// Date-times

// Days since 1899-12-30; the fraction is the time of day. A negative value
// counts its whole days backwards and its fraction forwards (-1.25 is
// 1899-12-29 06:00).
using TDateTime = double;
using TDate = double;

struct TDateTimeRange {
  TDateTime tStart = 0;
  TDateTime tStop = 0;
};

// Raised for numbers that do not form a valid date or time.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Source of the current local time; nullptr restores the system clock.
// Tests use it to fix "now". Returns the hook it replaces.
using TClockHook = TDateTime (*)();
TClockHook SetClockHook(TClockHook hook);

TDateTime Now();  // local date and time, milliseconds included
TDate Date();     // today at midnight
bool IsLeapYear(int year);
// Years 1..9999; EConvertError otherwise.
TDate EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDate& out);
// 0..23, 0..59, 0..59, 0..999; EConvertError otherwise.
TDateTime EncodeTime(int hour, int min, int sec, int msec);
// Date plus time, honouring the backward count of negative dates.
TDateTime ComposeDateTime(TDate date, TDateTime time);

struct TDateTimeParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, msec = 0;
  int dayOfWeek = 0;  // 1 = Sunday ... 7 = Saturday; 0 when out of range
};
// The parts of dt; all zero for a value that is not a finite date-time of
// the years 1..9999.
TDateTimeParts DecodeDateTime(TDateTime dt);
// 1 = Sunday ... 7 = Saturday; 0 for a value out of range.
int DayOfWeek(TDateTime dt);
// 1 = Monday ... 7 = Sunday; 0 for a value out of range.
int DayOfTheWeek(TDateTime dt);

// A date-time through a format of the process-wide format settings: "yyyy",
// "yy", "m", "mm", "d", "dd", "h", "hh", "n", "nn" (also "mm" right after an
// hour), "s", "ss", "z", "zzz"; "/" prints the date separator, ":" the time
// separator, quoted text is literal.
std::string FormatDateTime(std::string_view format, TDateTime dt);
std::string DateToStr(TDateTime dt);  // FormatSettings().ShortDateFormat
std::string TimeToStr(TDateTime dt);  // FormatSettings().ShortTimeFormat

// ---------------------------------------------------------------------------
// Platform services (implemented with Qt in platform/PlxSystemQt)

struct TPlxRect {  // left, top, width, height
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  bool operator==(const TPlxRect&) const = default;
};
struct TPlxPoint {
  int X = 0, Y = 0;
  bool operator==(const TPlxPoint&) const = default;
};

// An opaque window object of the platform layer (a form, a panel, a popup
// menu); the Qt services take QWidget pointers.
using TPlxHandle = void*;

// The windowing services the utilities need. The base class is the headless
// stand-in: nothing opens, there are no monitors, no cursor, no messages;
// Sleep really sleeps.
class TPlxSystemServices {
 public:
  virtual ~TPlxSystemServices() = default;
  // Opens a file, folder or address with the desktop's default handler.
  virtual bool OpenDocument(const std::string& target);
  // Starts the program with its parameters in the working folder cdir (no
  // shell is involved); a document that is not a program is opened as above.
  virtual bool OpenDocumentEx(const std::string& target, const std::string& params, const std::string& cdir);
  // Opens a web address with the default browser.
  virtual bool OpenUrl(const std::string& address);
  virtual int MonitorCount() const;
  virtual TPlxRect MonitorRect(int nr) const;  // the whole monitor, desktop coordinates
  virtual TPlxRect WorkArea(int nr) const;     // without task bars and panels
  virtual TPlxPoint CursorPos() const;
  virtual void ProcessMessages();
  virtual void SetWaitCursor(bool on);
  virtual void Sleep(int ms);
  // A top-level form: its frame in desktop coordinates; a child: its place
  // in the parent.
  virtual TPlxRect Bounds(TPlxHandle w) const;
  virtual void SetBounds(TPlxHandle w, const TPlxRect& r);
  // The size of the client area (Left and Top are 0).
  virtual TPlxRect ClientRect(TPlxHandle w) const;
  virtual void PopupAt(TPlxHandle menu, TPlxPoint at);
};
// The installed services; nullptr reinstalls the headless stand-in. The
// caller keeps ownership and keeps the object alive while installed.
// Returns the services it replaces.
TPlxSystemServices* SetSystemServices(TPlxSystemServices* services);
TPlxSystemServices& SystemServices();

// A picture the colour helpers work on ($00BBGGRR pixels, no alpha). The Qt
// implementation is platform/PlxImageQt; TPlxRasterImage is a plain one.
class IPlxImage {
 public:
  virtual ~IPlxImage() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual uint32_t Pixel(int x, int y) const = 0;
  virtual void SetPixel(int x, int y, uint32_t color) = 0;
  // Drops alpha and palettes: 24-bit colour from now on.
  virtual void ConvertTo24Bit() = 0;
  virtual void Fill(uint32_t color) = 0;
  // Draws src scaled into the rectangle.
  virtual void DrawScaled(const IPlxImage& src, const TPlxRect& dest) = 0;
};

// An image in memory, nearest-neighbour scaling.
class TPlxRasterImage : public IPlxImage {
 public:
  TPlxRasterImage() = default;
  TPlxRasterImage(int width, int height, uint32_t color = 0);
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  uint32_t Pixel(int x, int y) const override;
  void SetPixel(int x, int y, uint32_t color) override;
  void ConvertTo24Bit() override;
  void Fill(uint32_t color) override;
  void DrawScaled(const IPlxImage& src, const TPlxRect& dest) override;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

// ---------------------------------------------------------------------------
// The utility classes

class TmyStr {
 public:
  // aValue in the picture aFormat, leading blanks removed.
  std::string MyFormatFloat(std::string_view aFormat, double aValue) const;
  // Every occurrence of old replaced by new, letter case ignored in the search.
  std::string MyStringReplace(std::string_view str, std::string_view oldPattern, std::string_view newPattern) const;
  // The part of S after the first SubStr; empty when SubStr does not occur.
  std::string StrAfter(std::string_view SubStr, std::string_view S) const;
  // The part of S before the first SubStr; S whole when it does not occur.
  std::string StrBefore(std::string_view SubStr, std::string_view S) const;
  std::string BezSpacji(std::string_view InputString) const;
  std::string BezSpacjiZLewej(std::string_view InputString) const;
  std::string BezSpacjiZPrawej(std::string_view InputString) const;

  // str_true when state, else str_false.
  std::string iff(bool state, std::string_view str_false, std::string_view str_true) const;
  // Every CR and LF becomes a blank.
  std::string DeleteLineBreaks(std::string_view S) const;
  // substring removed again and again until it no longer occurs.
  std::string DeleteSubStringInString(std::string_view substring, std::string_view InputString) const;
  // The characters up to the first blank after the leading blanks.
  std::string FirstWord(std::string_view s) const;
  // Words separated by blanks or by ds.
  int32_t WordInString(std::string_view s, char ds) const;
  bool IsCharInString(char c, std::string_view S) const;
  int32_t CountCharInStr(char c, std::string_view S) const;
  // s without trailing blanks, and without its last character when that is
  // znak and at least two characters are left.
  std::string WywalOstatniZnak(std::string_view s, char znak) const;
  // S from byte N (1-based) to the end; the first Count bytes.
  std::string StrRestOf(std::string_view S, int32_t N) const;
  std::string StrLeft(std::string_view S, int32_t Count) const;
  // s repeated c times (nothing for c <= 0).
  std::string stringof(std::string_view s, int32_t c) const;
  // Digits "0"-"9" only (the name is historical).
  bool CharIsAlpha(char C) const;
  bool StrIsAlpha(std::string_view S) const;
  // Not empty, digits, "." and "," only.
  bool StrIsRealAlpha(std::string_view S) const;
  bool CharIsHex(char C) const;
  bool StrIsHex(std::string_view S) const;
  // sdest := the first min(acount, size) lines of ssource.
  void SL_copylines(const std::vector<std::string>& ssource, std::vector<std::string>& sdest, int32_t acount) const;
  // Sorted without regard to letter case, duplicates (in that sense) dropped;
  // the first of equal lines stays.
  void SL_Sort_RemoveDuplicate(std::vector<std::string>& sl) const;
};

class Tmytime {
 public:
  // Duration texts
  std::string SecToGMS(int32_t s) const;
  std::string SecTcDGM(int32_t s) const;
  std::string SecTcDGM2(int32_t s) const;
  std::string SecToMS(int32_t s) const;
  std::string SecToMS2(int32_t s) const;
  std::string SecToH(int32_t s) const;
  std::string LhToLhStr(int32_t sec) const;
  float LhToLh(int32_t sec) const;

  // Date-time texts
  std::string TimeToGM(TDateTime t) const;  // hh:nn
  std::string DateToDM(TDateTime t) const;  // mm-dd
  std::string YMDasStr(uint16_t y, uint16_t m, uint16_t d) const;
  std::string date_time_code(TDateTime dt) const;    // yyyymmddhhnn
  std::string date_time_codeEx(TDateTime dt) const;  // yyyy_mm_dd_hh
  // The inverse of date_time_code; 0 for a text that is not 12 digits;
  // EConvertError for digits that form no valid date or time.
  TDateTime decode_date_time(std::string_view sx) const;
  // yyyy_mm_dd_hh_nn, with sec also _ss.
  std::string DateFileName(TDateTime t, bool sec) const;
  // Display styles 0..4 (AsStr) and 0..11 (CzasToStr), listed at their
  // definitions; other styles give the empty text. AsStr and TTostr give
  // "-- -- --" for 0, CzasToStr style 11 the empty text.
  std::string AsStr(TDateTime vdt, int Styl, bool date_only) const;
  std::string CzasToStr(TDateTime aDT, int Styl) const;
  std::string TTostr(TDateTime dt) const;

  // Names from the phrase store; the empty text for numbers out of range.
  std::string MiesiacAsString(int nr) const;  // 1..12
  std::string MonthAsStr(int nr) const { return MiesiacAsString(nr); }
  std::string DayAsStr(int nr) const;  // ISO weekday, 1 = Monday
  std::string DayAsStr(TDateTime dt) const;
  std::string DayAsShortStr(int nr) const;
  std::string DayAsShortStr(TDateTime dt) const;
  std::string DzienT(int d) const;  // weekday, 1 = Sunday
  std::string DateToDzienT(TDateTime d) const;
  std::string DzienTshort(int d) const;  // fixed texts, 1 = Sunday

  // Calendar arithmetic
  int32_t SekundOdDo(TDateTime t1, TDateTime t2) const;
  int32_t DniOdDo(TDateTime D1, TDateTime d2) const;
  int32_t DniOdDoTeraz(TDateTime D) const;
  int32_t DniOdTerazDo(TDateTime D) const;
  uint8_t Dni_w_miesiacu(int mc, int rok) const;
  TDate EncodeDateEnd(int rok, int mc) const;
  TDate RokMcToDate(int rok, int mc) const;
  int32_t DayOfWeekYMD(int y, int m, int d) const;
  bool FreeDay(TDateTime dt) const;
  bool FreeDayYMD(int y, int m, int d) const;
  bool GMwZakresie(int G, int M, int OdG, int OdM, int DoG, int DoM) const;
  bool CzasWZakresie(TDateTime t, int OdG, int OdM, int DoG, int DoM) const;
  uint16_t Rok(TDateTime t) const;
  uint16_t Mies(TDateTime t) const;
  uint16_t Dzien(TDateTime t) const;
  uint16_t Godzina(TDateTime t) const;
  uint16_t Minuta(TDateTime t) const;
  bool IsToday(TDateTime dt) const;
  bool IsYesterday(TDateTime dt) const;
  bool IsTomorrow(TDateTime dt) const;
  bool IsAfterToday(TDateTime dt) const;
  bool IsAfterToday(int y, int mc, int d) const;
  bool IsValidYMD(int y, int mc, int d) const;
  bool IsCurrMounth(int y, int mc) const;
  bool InRange(TDateTime dt, TDateTime start, TDateTime stop) const;
  int32_t MonthCount(int year) const;
  TDateTimeRange RangeBD(bool korekta) const;
  TDateTimeRange RangeBM(bool korekta) const;
  TDateTimeRange RangeBR(bool korekta) const;
  // EConvertError for sec outside 0..59.
  TDateTime ChangeSeconds(TDateTime dt, int sec) const;
};

#include "lib/PlxIniFile.h"

// Raised when a one-value INI write cannot replace the file:
// "Unable to write to <path>".
using EIniWriteError = EIniFileException;

class Tmyfile {
 public:
  // The temporary-files folder ($TMPDIR, else /tmp), ending with "/".
  std::string f_FolderTemp() const;
  // Shell folders: 5 documents (XDG documents folder), 26 the user's
  // application data ($XDG_CONFIG_HOME, else ~/.config), 35 the all-users
  // application data ($XDG_DATA_HOME, else ~/.local/share); ending with "/",
  // empty for other numbers or when there is no home folder.
  std::string GetSpecialFolderPath(int FolderIndex) const;
  std::string f_MojeDokumenty() const { return GetSpecialFolderPath(5); }
  std::string f_DaneAplikacji() const { return GetSpecialFolderPath(35); }
  // PathName with "/" appended unless empty or already ending with "/" or "\\".
  std::string ForceBackslash(std::string_view PathName) const;
  // Creates dir and all missing parents; false when it cannot.
  bool MakeDir(const std::string& dir) const;

  // Letters A-Z, a-z, digits, ".", "_" and "~" kept, any other character
  // (a whole UTF-8 sequence) becomes "_"; "-" for an empty result; "_" in
  // front of a leading "."; at most 255 bytes.
  std::string MakeValidFileName(std::string_view Str) const;
  // The folder part of path (up to its last "/") + newfile.
  std::string WymienPlikWSciezce(std::string_view path, std::string_view newfile) const;
  // x in the picture "#,###,##0".
  std::string BajtyToStr(int64_t x) const;
  // Size in bytes; 0 when it is not a readable file.
  int64_t RozmiarPliku(const std::string& path) const;
  // Sum of the file sizes in dir, subfolders (not beginning with ".")
  // included when subdir; 32-bit sum, wrapping.
  int32_t RozmiarKatalogu(const std::string& dir, bool subdir) const;
  // Deletes the files directly in StartDir and its empty subfolders; entries
  // beginning with "." stay; errors are ignored; pending window messages are
  // processed after each file.
  void KasujzKatalogu(const std::string& StartDir) const;
  // Sets the modification time (local time); true on success.
  bool SetFileDate(const std::string& FileName, TDateTime FileDate) const;

  // One value of an INI file: read (a missing file, section or key gives the
  // default) or written at once (EIniWriteError when the file cannot be
  // replaced). Same file rules as platform/PlxIniFile.
  bool IniReadBool(const std::string& FileName, std::string_view Section, std::string_view Line) const;
  int32_t IniReadInteger(const std::string& FileName, std::string_view Section, std::string_view Line,
                         int32_t wd) const;
  std::string IniReadString(const std::string& FileName, std::string_view Section, std::string_view Line) const;
  void IniWriteBool(const std::string& FileName, std::string_view Section, std::string_view Line, bool Value) const;
  void IniWriteInteger(const std::string& FileName, std::string_view Section, std::string_view Line,
                       int32_t Value) const;
  void IniWriteString(const std::string& FileName, std::string_view Section, std::string_view Line,
                      std::string_view Value) const;
};

using TColor32 = uint32_t;  // $00BBGGRR

// Where a picture of srcW x srcH goes in a box of boxW x boxH: scaled down
// (never up) keeping the aspect ratio, centred.
TPlxRect FitRect(int srcW, int srcH, int boxW, int boxH);

class TmyGraph {
 public:
  // Each channel v becomes v - round(v * Percent / 100), halves away from zero.
  TColor32 Darker(TColor32 Color, uint8_t Percent) const;
  // Each channel v becomes v + round((255 - v) * Percent / 100).
  TColor32 Lighter(TColor32 Color, uint8_t Percent) const;
  // Lime, red, blue, green or teal, each with the same chance.
  TColor32 RandomColor() const;
  // 24 bits per pixel, every pixel the grey (77 R + 150 G + 29 B) / 256.
  void GrayScale(IPlxImage& Bitmap) const;
  // Fills DoImage with bg and draws the picture into it, scaled down to fit,
  // aspect kept, centred. The JPEG and bitmap forms are the same once the
  // platform has decoded the file.
  void miniaturka(const IPlxImage& Zjpg, IPlxImage& DoImage, TColor32 bg) const;
  void miniaturkaBmp(const IPlxImage& Zbmp, IPlxImage& DoImage, TColor32 bg) const;
  // The file exists and ends with ".jpg", ".jpeg" or ".bmp" in any case.
  bool FileExistAndGraph(const std::string& path) const;
};

class TmyLogic {
 public:
  std::string BoolTxt(bool v, std::string_view falsetxt, std::string_view truetxt) const;
  // Element i = bit i (bit 0 the least significant).
  std::array<bool, 8> ByteToBin(uint8_t dz) const;
  uint8_t BinToByte(const std::array<bool, 8>& V) const;
  // Bits 0..63; false / n unchanged for other bit numbers.
  bool TestBit(int64_t n, int nrbit) const;
  int64_t ChangeBit(int64_t n, int nr, bool state) const;
};

class TmySystem {
 public:
  // Opens the file or document with the desktop's default handler.
  bool execute(const std::string& filename) const;
  bool executeEx(const std::string& filename, const std::string& params, const std::string& cdir) const;
  // Nothing for an empty address; "http://" in front unless it begins with
  // "www", "http://" or "https://" in any case; then opened.
  bool execute_www(const std::string& adress) const;
  // Centres the form on that monitor; nothing for a monitor that does not exist.
  void FormCenter(TPlxHandle f, int nrMonitor) const;
  // The form takes the whole work area of that monitor.
  void FormMaxi(TPlxHandle f, int nrMonitor) const;
  // Centres panel p in the client area of form f.
  void PanelCenterForm(TPlxHandle f, TPlxHandle p) const;
  // Shows the popup menu at the mouse cursor.
  void GoPopup(TPlxHandle pp) const;
  // Waits dsec x 100 ms in 100 ms steps, processing window messages after
  // each; the wait cursor meanwhile when cur.
  void WaitWithProcess(int32_t dsec, bool cur) const;
  // Height of the task bar at the top or bottom of the primary monitor; 0
  // when it is at a side or hidden.
  int32_t GetTaskBarHeight() const;
};

// EAN-13 and EAN-8 check digits (GS1).
class TCode_Ean {
 public:
  std::array<int32_t, 13> digits13{};
  std::array<int32_t, 8> digits8{};

  bool EAN13Validator(std::string_view EAN13Number);
  bool EAN8Validator(std::string_view EAN8Number);
  // "2", "0", ID in ten digits, check digit; empty for an ID outside
  // 0..9999999999.
  std::string Ean13Create(int64_t ID);
  // Digits 2..12 of a valid code; -1 for an invalid code or a number of
  // 2147483600 or more.
  int32_t Ean13IDEncode(std::string_view EAN13Number);
};

// Base64 of RFC 4648 (standard alphabet, "=" padding).
class EBase64Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
std::string Base64Encode(std::string_view data);
// EBase64Error "Base64: Incorrect string format" for a length that is not a
// multiple of 4 or characters outside the alphabet.
std::string Base64Decode(std::string_view text);

// Shared instances for the whole run, in the order of the original unit. The
// classes hold no state that outlives a call, so the instances are
// constant-initialised and usable from any initialiser.
inline TmyGraph mygraph;
inline TmyStr mystr;
inline TmySystem mysystem;
inline TmyLogic mylogic;
inline Tmytime mytime;
inline Tmyfile myfile;
inline TMyMath mymath;
inline TCode_Ean code_ean;

// Narrows a 64-bit duration to the low 32 bits, two's complement.
inline int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// 32-bit signed product that wraps like the original's Integer arithmetic.
inline int32_t MulWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t AddWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t SubWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Nearest integer, ties to even (the default rounding mode).
double RoundHalfEven(double v);
