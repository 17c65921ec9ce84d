// Platform services of the utility unit and the helpers built on them:
// the windowing services interface with its headless stand-in, TmySystem,
// pictures and colours (IPlxImage, TPlxRasterImage, TmyGraph) and TmyLogic.
// Standard library only: the services that need the windowing system
// (opening documents, monitors, the cursor, message processing, pictures)
// are reached through the small interfaces below, implemented with Qt in
// platform/ and installed by the application.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
