/*
 * Routes every windowing request of TmySystem through one installed TPlxSystemServices object. By
 * default that object is the base class, which opens nothing, reports no monitors and returns
 * empty rectangles, so the helpers also run without a display. SetSystemServices swaps the
 * pointer, and SystemServices dereferences it on each call, so an installed object must outlive
 * its use. The rest needs no platform state: colour shading on $00BBGGRR values, an in-memory
 * image with bounds-checked pixels and nearest-neighbour scaling, FitRect's centred fit used by
 * the thumbnail routines, and bit helpers for bytes and 64-bit integers.
 */
#include "lib/uPLXL_System.h"

#include "lib/uPLXL_Strings.h"
#include "lib/uPLXL_internal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <thread>
#include <utility>

using uplxl_internal::FoldCase;

// ---------------------------------------------------------------------------
// Platform services

namespace {
TPlxSystemServices g_headlessServices;
TPlxSystemServices* g_services = &g_headlessServices;
}  // namespace

TPlxSystemServices* SetSystemServices(TPlxSystemServices* services) {
  return std::exchange(g_services, services ? services : &g_headlessServices);
}
TPlxSystemServices& SystemServices() { return *g_services; }

// The defaults report failure or absence: false, zero monitors, all-zero rectangles and points,
// no-op actions. The helpers below check MonitorCount before they ask for a rectangle.
bool TPlxSystemServices::OpenDocument(const std::string&) { return false; }
bool TPlxSystemServices::OpenDocumentEx(const std::string&, const std::string&, const std::string&) { return false; }
bool TPlxSystemServices::OpenUrl(const std::string&) { return false; }
int TPlxSystemServices::MonitorCount() const { return 0; }
TPlxRect TPlxSystemServices::MonitorRect(int) const { return {}; }
TPlxRect TPlxSystemServices::WorkArea(int) const { return {}; }
TPlxPoint TPlxSystemServices::CursorPos() const { return {}; }
void TPlxSystemServices::ProcessMessages() {}
void TPlxSystemServices::SetWaitCursor(bool) {}
// A zero or negative delay returns at once and never reaches sleep_for.
void TPlxSystemServices::Sleep(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
TPlxRect TPlxSystemServices::Bounds(TPlxHandle) const { return {}; }
void TPlxSystemServices::SetBounds(TPlxHandle, const TPlxRect&) {}
TPlxRect TPlxSystemServices::ClientRect(TPlxHandle) const { return {}; }
void TPlxSystemServices::PopupAt(TPlxHandle, TPlxPoint) {}

// ---------------------------------------------------------------------------
// TmyGraph: shading

namespace {
// The 8-bit channel at bit offset shift: 0 red, 8 green, 16 blue.
uint32_t Channel(TColor32 c, int shift) { return (c >> shift) & 0xFFu; }
// floor(v + 0.5) rounds halves up, which for the non-negative inputs here means away from zero.
uint32_t RoundAway(double v) { return static_cast<uint32_t>(std::floor(v + 0.5)); }
}  // namespace

// Only the three colour channels are rebuilt, so the top byte of the result is always 0. Example:
// channel 200 at Percent 30 loses 60 and becomes 140. The min keeps d at or below v when Percent
// exceeds 100, so the channel stops at 0 instead of wrapping.
TColor32 TmyGraph::Darker(TColor32 Color, uint8_t Percent) const {
  TColor32 out = 0;
  for (int shift : {0, 8, 16}) {
    const uint32_t v = Channel(Color, shift);
    const uint32_t d = std::min<uint32_t>(v, RoundAway(v * Percent / 100.0));
    out |= (v - d) << shift;
  }
  return out;
}

// Example: channel 100 at Percent 50 gains round(77.5) = 78 and becomes 178; the min caps the
// channel at 255 when Percent is above 100.
TColor32 TmyGraph::Lighter(TColor32 Color, uint8_t Percent) const {
  TColor32 out = 0;
  for (int shift : {0, 8, 16}) {
    const uint32_t v = Channel(Color, shift);
    const uint32_t l = std::min<uint32_t>(255, v + RoundAway((255 - v) * Percent / 100.0));
    out |= l << shift;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Pictures

TPlxRasterImage::TPlxRasterImage(int width, int height, uint32_t color)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  // Negative sizes were clamped to 0, which gives an empty buffer. Pixels are stored row by row at
  // index y * width + x, each masked to 24 bits.
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), color & 0xFFFFFFu);
}

// A read outside the image returns 0 and a write there is ignored, so callers may pass coordinates
// that are not clipped.
uint32_t TPlxRasterImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void TPlxRasterImage::SetPixel(int x, int y, uint32_t color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = color & 0xFFFFFFu;
}

// Pixels are already stored masked to 24 bits, so there is nothing to convert.
void TPlxRasterImage::ConvertTo24Bit() {}

void TPlxRasterImage::Fill(uint32_t color) { std::fill(pixels_.begin(), pixels_.end(), color & 0xFFFFFFu); }

// Each destination pixel inside both dest and this image reads source pixel (x - Left) * sw /
// Width, rounded down and computed in 64 bits so that large sizes cannot overflow. Example: dest
// width 50 over a source 100 wide, offset 3 reads source column 6.
void TPlxRasterImage::DrawScaled(const IPlxImage& src, const TPlxRect& dest) {
  const int sw = src.Width(), sh = src.Height();
  if (sw <= 0 || sh <= 0 || dest.Width <= 0 || dest.Height <= 0) return;
  const int x0 = std::max(dest.Left, 0), x1 = std::min(dest.Right(), width_);
  const int y0 = std::max(dest.Top, 0), y1 = std::min(dest.Bottom(), height_);
  for (int y = y0; y < y1; ++y) {
    const int sy = static_cast<int>(static_cast<int64_t>(y - dest.Top) * sh / dest.Height);
    for (int x = x0; x < x1; ++x) {
      const int sx = static_cast<int>(static_cast<int64_t>(x - dest.Left) * sw / dest.Width);
      SetPixel(x, y, src.Pixel(sx, sy));
    }
  }
}

// Any non-positive size yields an all-zero rectangle, which miniaturka treats as nothing to draw;
// a picture that already fits keeps its size and is only centred.
TPlxRect FitRect(int srcW, int srcH, int boxW, int boxH) {
  if (srcW <= 0 || srcH <= 0 || boxW <= 0 || boxH <= 0) return {};
  int64_t w = srcW, h = srcH;
  if (w > boxW || h > boxH) {
    // the tighter side decides the scale; the other is rounded, at least 1
    if (static_cast<int64_t>(srcW) * boxH >= static_cast<int64_t>(srcH) * boxW) {
      w = boxW;
      // (2ab + c) / 2c is ab / c rounded half up. Example: 400x300 into 100x100 gives w 100, h
      // (60000 + 400) / 800 = 75, and the picture is placed at (0, 12).
      h = std::max<int64_t>(1, (static_cast<int64_t>(srcH) * boxW * 2 + srcW) / (2 * static_cast<int64_t>(srcW)));
    } else {
      h = boxH;
      w = std::max<int64_t>(1, (static_cast<int64_t>(srcW) * boxH * 2 + srcH) / (2 * static_cast<int64_t>(srcH)));
    }
  }
  // Integer halving puts an odd leftover pixel on the right or bottom side.
  return {static_cast<int>((boxW - w) / 2), static_cast<int>((boxH - h) / 2), static_cast<int>(w), static_cast<int>(h)};
}

TColor32 TmyGraph::RandomColor() const {
  static constexpr TColor32 kColors[5] = {0x00FF00, 0x0000FF, 0xFF0000, 0x008000, 0x808000};
  // thread_local gives each thread its own engine, seeded once from random_device, so threads
  // share no generator state.
  thread_local std::mt19937 gen{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, 4);
  return kColors[pick(gen)];
}

void TmyGraph::GrayScale(IPlxImage& Bitmap) const {
  // Converted first so that Pixel and SetPixel work on 24-bit colour. The weights sum to 256, so
  // white stays 255 and no grey exceeds 255; grey * 0x010101 writes the same value to all three
  // channels.
  Bitmap.ConvertTo24Bit();
  const int w = Bitmap.Width(), h = Bitmap.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = Bitmap.Pixel(x, y);
      const uint32_t grey = (77u * (c & 0xFFu) + 150u * ((c >> 8) & 0xFFu) + 29u * ((c >> 16) & 0xFFu)) / 256u;
      Bitmap.SetPixel(x, y, grey * 0x010101u);
    }
}

void TmyGraph::miniaturka(const IPlxImage& Zjpg, IPlxImage& DoImage, TColor32 bg) const {
  // The fill comes first, so the margins FitRect leaves for a different aspect ratio show bg; when
  // either image is empty only the fill remains.
  DoImage.Fill(bg);
  const TPlxRect r = FitRect(Zjpg.Width(), Zjpg.Height(), DoImage.Width(), DoImage.Height());
  if (r.Width > 0 && r.Height > 0) DoImage.DrawScaled(Zjpg, r);
}

void TmyGraph::miniaturkaBmp(const IPlxImage& Zbmp, IPlxImage& DoImage, TColor32 bg) const {
  miniaturka(Zbmp, DoImage, bg);
}

bool TmyGraph::FileExistAndGraph(const std::string& path) const {
  std::error_code ec;
  // The error_code overload does not throw: a missing or unreadable path simply counts as false.
  // FoldCase makes ".JPG" match.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  const std::string ext = FoldCase(std::filesystem::path(path).extension().string());
  return ext == ".jpg" || ext == ".jpeg" || ext == ".bmp";
}

// ---------------------------------------------------------------------------
// TmyLogic

std::string TmyLogic::BoolTxt(bool v, std::string_view falsetxt, std::string_view truetxt) const {
  return std::string(v ? truetxt : falsetxt);
}

std::array<bool, 8> TmyLogic::ByteToBin(uint8_t dz) const {
  std::array<bool, 8> out{};
  for (int i = 0; i < 8; ++i) out[static_cast<size_t>(i)] = ((dz >> i) & 1u) != 0;
  return out;
}

// Inverse of ByteToBin: BinToByte(ByteToBin(b)) == b for every byte.
uint8_t TmyLogic::BinToByte(const std::array<bool, 8>& V) const {
  unsigned b = 0;
  for (int i = 0; i < 8; ++i)
    if (V[static_cast<size_t>(i)]) b |= 1u << i;
  return static_cast<uint8_t>(b);
}

bool TmyLogic::TestBit(int64_t n, int nrbit) const {
  if (nrbit < 0 || nrbit > 63) return false;
  // The value is shifted as unsigned, so bit 63 of a negative number reads correctly, with no sign
  // extension.
  return ((static_cast<uint64_t>(n) >> nrbit) & 1u) != 0;
}

int64_t TmyLogic::ChangeBit(int64_t n, int nr, bool state) const {
  if (nr < 0 || nr > 63) return n;
  const uint64_t mask = uint64_t{1} << nr;
  const uint64_t u = static_cast<uint64_t>(n);
  // Working on the unsigned pattern lets bit 63 be set or cleared without signed overflow; setting
  // it yields a negative result.
  return static_cast<int64_t>(state ? (u | mask) : (u & ~mask));
}

// ---------------------------------------------------------------------------
// TmySystem

bool TmySystem::execute(const std::string& filename) const {
  if (filename.empty()) return false;
  return SystemServices().OpenDocument(filename);
}

bool TmySystem::executeEx(const std::string& filename, const std::string& params, const std::string& cdir) const {
  if (filename.empty()) return false;
  return SystemServices().OpenDocumentEx(filename, params, cdir);
}

bool TmySystem::execute_www(const std::string& adress) const {
  if (adress.empty()) return false;
  auto startsWith = [&](std::string_view prefix) {
    return adress.size() >= prefix.size() && SameTextAscii(std::string_view(adress).substr(0, prefix.size()), prefix);
  };
  if (startsWith("www") || startsWith("http://") || startsWith("https://")) return SystemServices().OpenUrl(adress);
  return SystemServices().OpenUrl("http://" + adress);
}

void TmySystem::FormCenter(TPlxHandle f, int nrMonitor) const {
  TPlxSystemServices& s = SystemServices();
  if (!f || nrMonitor < 0 || nrMonitor >= s.MonitorCount()) return;
  const TPlxRect m = s.MonitorRect(nrMonitor);
  TPlxRect b = s.Bounds(f);
  // on that monitor: its own origin counts, not only its size
  b.Left = m.Left + (m.Width - b.Width) / 2;
  b.Top = m.Top + (m.Height - b.Height) / 2;
  s.SetBounds(f, b);
}

void TmySystem::FormMaxi(TPlxHandle f, int nrMonitor) const {
  TPlxSystemServices& s = SystemServices();
  if (!f || nrMonitor < 0 || nrMonitor >= s.MonitorCount()) return;
  s.SetBounds(f, s.WorkArea(nrMonitor));
}

void TmySystem::PanelCenterForm(TPlxHandle f, TPlxHandle p) const {
  if (!f || !p) return;
  TPlxSystemServices& s = SystemServices();
  const TPlxRect c = s.ClientRect(f);
  TPlxRect b = s.Bounds(p);
  // Only the client size counts, because the panel's bounds are relative to its parent, whose
  // client area starts at 0.
  b.Left = (c.Width - b.Width) / 2;
  b.Top = (c.Height - b.Height) / 2;
  s.SetBounds(p, b);
}

void TmySystem::GoPopup(TPlxHandle pp) const {
  if (!pp) return;
  TPlxSystemServices& s = SystemServices();
  s.PopupAt(pp, s.CursorPos());
}

void TmySystem::WaitWithProcess(int32_t dsec, bool cur) const {
  TPlxSystemServices& s = SystemServices();
  struct CursorGuard {
    TPlxSystemServices& s;
    bool on;
    // The destructor restores the normal cursor on every exit, including an exception thrown from
    // ProcessMessages.
    ~CursorGuard() {
      if (on) s.SetWaitCursor(false);
    }
  } guard{s, cur};
  if (cur) s.SetWaitCursor(true);
  // dsec 15 waits about 1.5 s with 15 message passes; zero or negative dsec waits not at all.
  for (int32_t i = 0; i < dsec; ++i) {
    s.Sleep(100);
    s.ProcessMessages();
  }
}

int32_t TmySystem::GetTaskBarHeight() const {
  const TPlxSystemServices& s = SystemServices();
  if (s.MonitorCount() <= 0) return 0;
  const TPlxRect screen = s.MonitorRect(0);
  const TPlxRect work = s.WorkArea(0);
  // Both edges are measured from the monitor's top. Example: screen height 1080 and a work area
  // from 0 to 1040 give 1080 - 1040 = 40; a work area starting at 30 gives 30. A task bar at a
  // side leaves both equal, so 0.
  const int top = work.Top - screen.Top;
  const int bottom = work.Bottom() - screen.Top;
  if (top > 0) return top;
  if (screen.Height != bottom) return screen.Height - bottom;
  return 0;
}
