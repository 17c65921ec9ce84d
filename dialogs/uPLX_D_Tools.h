// Look and placement helpers shared by all dialog windows, and the resource
// holder with the box pictures and the info-box image list.
#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <array>
#include <cstdint>

class QDialog;
class QWidget;
class HtmlLabel;
class ColorPanel;
class RectangleShape;
class SpinEdit;
class GradientButton;

// Colours of one dialog style ($00BBGGRR values).
struct TDialogLook {
  uint32_t color = 0;
  uint32_t color2 = 0;
  uint32_t tcolor = 0;
  uint32_t nr = 0;
};

// The resources of the dialogs: the 48 x 48 box pictures 1..7 and the ten
// 16 x 16 pictures of the info-box image list (named imgx0..imgx9 in texts).
class TPLX_RES_DM {
 public:
  TPLX_RES_DM();
  QPixmap Graphic(int nr) const;  // null for numbers outside 1..7
  QList<QPixmap> InfoImages;

 private:
  std::array<QPixmap, 8> graphics_;
};

class tdialog_tool {
 public:
  tdialog_tool();

  std::array<TDialogLook, 11> DL{};
  int32_t HLabelW = 0;
  int32_t HlabelH = 0;
  QWidget* fx = nullptr;
  TPLX_RES_DM* RES = nullptr;  // the resource holder, kept for the whole run

  // Panel colour := look nr colour darker by 20 %; label text colour := look
  // nr text colour; shape outline and fill := look nr colour. Any of the
  // three may be null.
  void SetDilogLook(uint8_t nr, ColorPanel* p, RectangleShape* S, HtmlLabel* hl);
  // Puts txt into hl ("imgx0".."imgx9", any letter case, become pictures of
  // the info-box image list), sets the font size in points, lays it out and
  // records its size in HLabelW and HlabelH.
  void SetHlabel(HtmlLabel* hl, const QString& txt, int fsize);
  QPixmap GetGraphic(uint8_t nr) const;
  // 0 centres f on the screen, 1 puts it at the mouse pointer, else nothing.
  void FormPosition(uint8_t nr, QWidget* f);
  void FormAtCursor(QWidget* f);
  void CenterOnScreen(QWidget* f);
  int32_t GetTaskBarHeight() const;
  void mouse_goto(QWidget* k, int x, int y);
  bool MouseInForm(QWidget* f) const;
  void PopupPos(QWidget* f, QWidget* c, bool mvcursor);
  // Lets the user drag the frameless window f by pressing the left mouse
  // button on its background.
  void SetMouseDrag(QWidget* f);
  void SetYesNoButton(GradientButton* bYes, GradientButton* bNo, bool asAnuluj);
  // Shows AForm modally over a half-transparent layer of colour aColor laid
  // over AParent (the active window when null); returns the modal result.
  int ShowLayerModal(QDialog* AForm, uint32_t aColor, QWidget* AParent);
  QString glang(int32_t nr) const;
  void SetMaxHeight(QWidget* f);
  void VFullScreen(QWidget* f);
  // Hours, minutes and seconds of the date-time atime into three fields.
  void SpiTime(double atime, SpinEdit* sph, SpinEdit* spm, SpinEdit* sps);
  // Adds a zero-width edit "fakeedit" to f and gives it the keyboard focus.
  void fakeEdit(QWidget* f);

  // The layer of the last ShowLayerModal while it is shown (for tests).
  QWidget* layer = nullptr;
};

// Brings a window to the front (a no-op where the platform has no stacking).
void RaiseWindow(QWidget* w);

// The one shared instance, created on first use (after the application
// object) and kept until the process ends.
tdialog_tool& DialogTool();
