// The utility unit's windowing services and pictures on Qt (offscreen).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "lib/uPLXL.h"
#include "platform/PlxImageQt.h"
#include "platform/PlxSystemQt.h"
#include "tests/support/service_guards.h"

namespace {

// The fixture installs qt_ as the system services for one test, so calls through mysystem reach
// it. qt_ is declared first, so it is built before the guard and destroyed after the guard is
// gone.
class QtServices : public ::testing::Test {
 protected:
  TPlxSystemQt qt_;
  SystemServicesGuard installed_{&qt_};
};

TEST_F(QtServices, MonitorsComeFromTheScreens) {
  ASSERT_GE(qt_.MonitorCount(), 1);
  const QRect g = QGuiApplication::primaryScreen()->geometry();
  // A QRect maps to TPlxRect field by field: x, y, width, height.
  EXPECT_EQ(qt_.MonitorRect(0), (TPlxRect{g.x(), g.y(), g.width(), g.height()}));
  const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(qt_.WorkArea(0), (TPlxRect{a.x(), a.y(), a.width(), a.height()}));
  // An index equal to the count, or a negative one, gives an empty rectangle.
  EXPECT_EQ(qt_.MonitorRect(qt_.MonitorCount()), TPlxRect{});
  EXPECT_EQ(qt_.WorkArea(-1), TPlxRect{});
  // the offscreen screen has no task bar
  EXPECT_EQ(mysystem.GetTaskBarHeight(), 0);
}

TEST_F(QtServices, FormsAndPanelsArePlaced) {
  QWidget form;
  form.resize(200, 100);
  // The frame, decorations included, is centred on the screen geometry while the client size stays
  // 200×100. For example, on a screen 1024 wide with a frame 200 wide, left = (1024 − 200) / 2 =
  // 412.
  mysystem.FormCenter(PlxHandle(&form), 0);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect frame = form.frameGeometry();
  EXPECT_EQ(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
  EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 2);
  EXPECT_EQ(form.size(), QSize(200, 100));

  // Maximising fits the frame to the work area, not the whole screen.
  mysystem.FormMaxi(PlxHandle(&form), 0);
  EXPECT_EQ(form.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());

  QWidget parent;
  parent.resize(500, 400);
  QWidget panel(&parent);
  panel.setGeometry(3, 3, 100, 50);
  mysystem.PanelCenterForm(PlxHandle(&parent), PlxHandle(&panel));
  // The panel is centred in its parent whatever its old position: (500 − 100) / 2 = 200 and (400 −
  // 50) / 2 = 175.
  EXPECT_EQ(panel.geometry(), QRect(200, 175, 100, 50));
}

TEST_F(QtServices, PopupShowsTheMenu) {
  QMenu menu;
  menu.addAction("Kopiuj");
  mysystem.GoPopup(PlxHandle(&menu));
  EXPECT_TRUE(menu.isVisible());
  menu.close();
  QWidget notAMenu;
  mysystem.GoPopup(PlxHandle(&notAMenu));  // ignored
  EXPECT_FALSE(notAMenu.isVisible());
}

// The zero timer can fire only if WaitWithProcess runs the event loop. The test checks that the
// wait cursor is up while it fires and removed afterwards.
TEST_F(QtServices, WaitProcessesEventsUnderTheWaitCursor) {
  bool fired = false;
  bool waitCursorWhileFired = false;
  QTimer::singleShot(0, [&] {
    fired = true;
    const QCursor* c = QGuiApplication::overrideCursor();
    waitCursorWhileFired = c && c->shape() == Qt::WaitCursor;
  });
  mysystem.WaitWithProcess(1, true);
  EXPECT_TRUE(fired);
  EXPECT_TRUE(waitCursorWhileFired);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtSystemUrls, DocumentsAndAddresses) {
  // An absolute path becomes a file URL with its blanks kept.
  QUrl u = TPlxSystemQt::UrlForDocument("/tmp/a b.pdf");
  EXPECT_TRUE(u.isLocalFile());
  EXPECT_EQ(u.toLocalFile(), "/tmp/a b.pdf");
  // A relative name is resolved against the current directory.
  u = TPlxSystemQt::UrlForDocument("raport.pdf");
  EXPECT_EQ(u.toLocalFile(), QDir::current().absoluteFilePath("raport.pdf"));
  // shell syntax is only a strange file name
  u = TPlxSystemQt::UrlForDocument("x; rm -rf ~");
  EXPECT_TRUE(u.isLocalFile());
  EXPECT_TRUE(u.toLocalFile().endsWith("x; rm -rf ~"));
  // Text that already has a scheme passes through unchanged.
  EXPECT_EQ(TPlxSystemQt::UrlForDocument("https://x.pl/a?b=c").toString(), "https://x.pl/a?b=c");
  EXPECT_EQ(TPlxSystemQt::UrlForDocument("mailto:a@b.pl").scheme(), "mailto");
  EXPECT_EQ(TPlxSystemQt::UrlForAddress("www.x.pl").toString(), "http://www.x.pl");
  EXPECT_EQ(TPlxSystemQt::UrlForAddress("https://x.pl/").toString(), "https://x.pl/");
}

TEST(QtSystemPrograms, ExecuteExPassesParametersWithoutAShell) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString script = dir.filePath("prog.sh");
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script prints each argument on its own line, then the working folder. It writes out.tmp
    // and renames it, so the wait below sees out.txt only once it is complete.
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > out.tmp\npwd >> out.tmp\nmv out.tmp out.txt\n");
  }
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  TPlxSystemQt qt;
  // Double quotes group "b c", and ";touch_x" arrives as a literal argument because no shell runs
  // it, so no touch_x file appears. The third argument sets the working folder that pwd prints.
  ASSERT_TRUE(qt.OpenDocumentEx(script.toStdString(), "a \"b c\" ;touch_x", dir.path().toStdString()));
  const QString out = dir.filePath("out.txt");
  // The program runs on its own, so the test polls for up to 10 s.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 10000));
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // double quotes group a parameter, as on a command line
  EXPECT_EQ(f.readAll().toStdString(), "a\nb c\n;touch_x\n" + QDir(dir.path()).canonicalPath().toStdString() + "\n");
  EXPECT_FALSE(QFile::exists(dir.filePath("touch_x")));
  // An empty program name is refused.
  EXPECT_FALSE(qt.OpenDocumentEx("", "", ""));
}

TEST(QtImages, ColourOrderAndFiles) {
  TPlxImageQt img(2, 1);
  img.SetPixel(0, 0, 0x0000FF);  // $00BBGGRR: red
  EXPECT_EQ(img.Image().pixelColor(0, 0), QColor(255, 0, 0));
  // Pixel reads back in the same $00BBGGRR order. Coordinates outside the picture read as 0.
  EXPECT_EQ(img.Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(img.Pixel(5, 5), 0u);

  QTemporaryDir dir;
  QImage red(4, 2, QImage::Format_ARGB32);
  red.fill(QColor(255, 0, 0));
  const QString bmp = dir.filePath("red.bmp");
  const QString jpg = dir.filePath("red.JPG");
  ASSERT_TRUE(red.save(bmp));
  ASSERT_TRUE(red.save(jpg, "JPG"));
  // The upper-case ".JPG" extension is still recognised as a picture.
  EXPECT_TRUE(mygraph.FileExistAndGraph(jpg.toStdString()));

  TPlxImageQt loaded;
  ASSERT_TRUE(loaded.LoadFromFile(bmp.toStdString()));
  EXPECT_EQ(loaded.Width(), 4);
  EXPECT_EQ(loaded.Height(), 2);
  mygraph.GrayScale(loaded);
  EXPECT_EQ(loaded.Image().format(), QImage::Format_RGB888);
  // Pure red turns to 0x4C = 76 on every channel, matching the luminance weight 0.299 × 255 ≈ 76.
  EXPECT_EQ(loaded.Pixel(3, 1), 0x4C4C4Cu);

  TPlxImageQt photo;
  ASSERT_TRUE(photo.LoadFromFile(jpg.toStdString()));
  EXPECT_EQ(photo.Width(), 4);

  TPlxImageQt none;
  // A missing file and an empty name both fail and leave the picture at width 0.
  EXPECT_FALSE(none.LoadFromFile(dir.filePath("missing.jpg").toStdString()));
  EXPECT_FALSE(none.LoadFromFile(""));
  EXPECT_EQ(none.Width(), 0);
  mygraph.GrayScale(none);  // an empty picture stays empty
}

TEST(QtImages, MiniaturkaScalesDownAndCentres) {
  TPlxImageQt src(QImage(200, 100, QImage::Format_RGB32));
  src.Fill(0xFF0000);  // blue
  TPlxImageQt thumb(50, 50);
  // 200×100 scales to 50×25 and is centred with offset (50 − 25) / 2 = 12. Rows 12 to 36 are
  // picture, and the bands above and below are filled with the background colour.
  mygraph.miniaturka(src, thumb, 0xFFFFFF);
  EXPECT_EQ(thumb.Pixel(25, 5), 0xFFFFFFu);   // band above
  EXPECT_EQ(thumb.Pixel(25, 44), 0xFFFFFFu);  // band below
  EXPECT_EQ(thumb.Pixel(25, 25), 0xFF0000u);
  EXPECT_EQ(thumb.Pixel(1, 20), 0xFF0000u);
  // a small picture is not enlarged, drawn from a plain raster image
  TPlxRasterImage small(10, 10, 0x00FF00);
  // The 10×10 picture keeps its size, centred at (50 − 10) / 2 = 20. Pixels 20 to 29 are green,
  // and 19 and 30 show the black background.
  mygraph.miniaturkaBmp(small, thumb, 0x000000);
  EXPECT_EQ(thumb.Pixel(19, 19), 0x000000u);
  EXPECT_EQ(thumb.Pixel(20, 20), 0x00FF00u);
  EXPECT_EQ(thumb.Pixel(29, 29), 0x00FF00u);
  EXPECT_EQ(thumb.Pixel(30, 30), 0x000000u);
}

}  // namespace
