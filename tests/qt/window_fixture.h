// The main window under test: a parameter file of its own, the dialog
// service recording instead of showing, typing as a user does.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/window/Unit_calc.h"
#include "core/uPLX_CORE.h"
#include "dialogs/uPLX_D_UI.h"
#include "platform/HtmlLabel.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/service_guards.h"
#include "tests/support/test_files.h"

class WindowTest : public ::testing::Test {
 protected:
  void TearDown() override { form.reset(); }
  void Open(const std::string& setsText = "") {
    if (!setsText.empty()) std::ofstream(sets) << setsText;
    form = std::make_unique<TForm1>(sets);
    dialogs = std::make_shared<RecordingDialogs>();
    services.dialogs.Install(dialogs);
  }
  // The real dialog windows in place of the recording ones.
  void UseQtDialogs() { services.dialogs.Install(std::make_shared<TPLX_DialogQtUI>(plx_core().D)); }
  // Replaces the field's text by typing, as a user does.
  static void Type(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  QString Summary() const { return form->HTMLabel1->htmlText(); }

  // what the window installs when it is made goes when the test ends
  WindowServicesGuard services;
  TempFolder tmp;
  const std::filesystem::path dir = tmp.dir();
  std::string sets = (dir / "sets.ini").string();
  std::unique_ptr<TForm1> form;
  std::shared_ptr<RecordingDialogs> dialogs;
};
