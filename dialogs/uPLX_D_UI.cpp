/*
 * Implements the core's dialog interface with Qt windows, each run modally on the stack and its
 * result copied back into core types. `InstallQtDialogUI` hands a new instance to `plx_core().D`
 * that keeps a reference to that same service. Messages go to the shared message window placed
 * relative to the service's `master_form`.
 */
#include "dialogs/uPLX_D_UI.h"

#include <QString>
#include <QWidget>
#include <memory>

#include "core/uPLX_CORE.h"
#include "dialogs/uPLX_D_DBOX.h"
#include "dialogs/uPLX_D_MSG.h"
#include "dialogs/uPLX_D_TimeSec.h"
#include "dialogs/uPLX_D_Tools.h"
#include "platform/HtmlLabel.h"
#include "platform/PlxSystemQt.h"

// `startsec` is both the input and the output. Whatever the dialog leaves there is returned,
// whatever `exec` reports.
int32_t TPLX_DialogQtUI::RunTimeSec(const std::string& caption, int32_t startSec) {
  TPLX_D_TimeSec f;
  f.startsec = startSec;
  f.HTMLabel1->setHtmlText(QString::fromStdString(caption));
  f.Build();
  f.exec();
  return f.startsec;
}

TDialogResult TPLX_DialogQtUI::RunDBox(const TDialogSet& dset, uint8_t useLayer) {
  TPLX_D_DBOX box;
  box.dset = dset;
  box.Build();
  // Layer values 1 and 2 differ only in layer colour. Any other value shows the box without a
  // layer.
  if (useLayer == 1)
    DialogTool().ShowLayerModal(&box, 0xC0C0C0, nullptr);
  else if (useLayer == 2)
    DialogTool().ShowLayerModal(&box, 0x0000FF, nullptr);
  else {
    FitIntoScreen(&box);  // a box larger than the screen scrolls (the legend at a large scale)
    box.exec();
  }
  // The result comes from the box's `Tag` and `resultStr`, not from the modal return value.
  TDialogResult r;
  r.tag = box.Tag;
  r.resultStr = box.resultStr.toStdString();
  return r;
}

void TPLX_DialogQtUI::ShowMessage(const std::string& msg, uint8_t styl, int32_t atime) {
  PLX_D_MSG_Form()->ShowMsg(QString::fromStdString(msg), styl, atime, static_cast<QWidget*>(svc_.master_form));
}

void InstallQtDialogUI() { plx_core().D.SetUI(std::make_shared<TPLX_DialogQtUI>(plx_core().D)); }
