// The painting commands of the command line: render and screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/cli/calc_cli.h"
#include "app/cli_pictures.h"
#include "app/reports/calc_export.h"
#include "tests/support/painting_commands.h"
#include "tests/support/service_guards.h"
#include "tests/support/strict_svg.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

class PictureCommandsTest : public ::testing::Test {
 protected:
  int Call(std::vector<std::string> args) { return RunPainting(std::move(args), sets, err); }
  WindowServicesGuard services;  // a screenshot makes the main window
  TempFolder tmp;
  const fs::path dir = tmp.dir();
  const std::string sets = tmp.Write("sets.ini", "");  // no sets stored yet
  std::ostringstream err;
};

TEST_F(PictureCommandsTest, RenderPaintsTheCaseOfTheReport) {
  const std::string png = (dir / "main.png").string();
  ASSERT_EQ(Call({"render", "main", "--out", png, "--tz", "600"}), 0) << err.str();
  QImage img(QString::fromStdString(png));
  EXPECT_EQ(img.size(), QSize(1229, 337));
  // the same case painted in-process gives the same pixels
  Tcalc_model m(sets);
  PrepareCase(m);
  m.AssignInput(CalcInput::tz, 600);
  m.UpdateResult();
  EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32), RenderPicture(m, PictureKind::Main));

  const std::string svg = (dir / "sets.svg").string();
  ASSERT_EQ(Call({"render", "sets", "--out", svg}), 0) << err.str();
  std::ifstream f(svg);
  std::string head((std::istreambuf_iterator<char>(f)), {});
  EXPECT_NE(head.find("<svg"), std::string::npos);
}

TEST_F(PictureCommandsTest, UnwritableOutputFails) {
  const std::string bad = (dir / "missing" / "x.png").string();
  const std::string reason = "\": nie ma takiego pliku ani folderu\n";
  EXPECT_EQ(Call({"render", "main", "--out", bad}), 1);
  EXPECT_EQ(err.str(), "oeecalc: render: nie można zapisać pliku \"" + bad + reason);
  EXPECT_EQ(Call({"screenshot", "--out", bad}), 1);
  EXPECT_EQ(err.str(), "oeecalc: screenshot: nie można zapisać pliku \"" + bad + reason);
  // a folder in place of the file
  const std::string folder = (dir / "f.svg").string();
  fs::create_directory(folder);
  EXPECT_EQ(Call({"render", "sets", "--out", folder}), 1);
  EXPECT_EQ(err.str(), "oeecalc: render: nie można zapisać pliku \"" + folder + "\": to jest folder\n");
}

TEST_F(PictureCommandsTest, ScreenshotShowsTheWholeWindow) {
  std::ofstream(sets) << "[b1]\ntz=700\n";
  const std::string png = (dir / "shot.png").string();
  ASSERT_EQ(Call({"screenshot", "--out", png, "--set", "B"}), 0) << err.str();
  QImage img(QString::fromStdString(png));
  EXPECT_EQ(img.size(), QSize(1236, 682));
  // the marker of set B: black at the left edge of the lower cascade
  EXPECT_EQ(img.pixelColor(8 + 3, 8 + 150), QColor(Qt::black));
  EXPECT_NE(img.pixelColor(8 + 3, 8 + 50), QColor(Qt::black));
}

// Reads of file bytes that succeed, except the read of g_flakyFile numbered
// g_failingRead (from 0), which fails with an I/O error as on a flaky
// network share.
std::string g_flakyFile;
int g_failingRead = -1;
int g_readsSeen = 0;
ssize_t OneFailingRead(int fd, void* buffer, size_t count) {
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  const bool flaky = n > 0 && std::string(target, static_cast<size_t>(n)) == g_flakyFile;
  if (flaky && g_readsSeen++ == g_failingRead) {
    errno = EIO;
    return -1;
  }
  return ::read(fd, buffer, count);
}

// The window loads set A while it is made; a failure there queues its stop
// box. A command answers no box: it fails with the reason and writes nothing,
// even when the later load of set B succeeds.
TEST_F(PictureCommandsTest, ScreenshotFailsOnAReadErrorInsteadOfWaitingForABox) {
  std::ofstream(sets) << "[b0]\ntz=600\n[b1]\ntz=700\n";
  const std::string png = (dir / "shot.png").string();
  for (int failing : {0, 1}) {
    ScopedService<TReadFunction, SetReadFunction> shim(OneFailingRead);
    g_flakyFile = fs::canonical(sets).string();
    g_failingRead = failing;
    g_readsSeen = 0;
    EXPECT_EQ(Call({"screenshot", "--out", png, "--set", "B"}), 1) << failing;
    EXPECT_EQ(err.str(), "oeecalc: screenshot: nie można odczytać pliku \"" + sets + "\": błąd wejścia-wyjścia\n");
    EXPECT_FALSE(fs::exists(png));
  }
}

// Texts of the data go into the pictures' SVG as characters XML allows: a
// control character or U+FFFF in a group's name becomes U+FFFD.
TEST_F(PictureCommandsTest, ControlCharactersOfTheDataLeaveTheSvgWellFormed) {
  for (const std::string odd : {"\x1b", "\x0c", "\xef\xbf\xbf"}) {
    const std::string csv = tmp.Write("c.csv",
                                      "data;maszyna;tz;aw;law;ecp;count;braki\n"
                                      "2024-03-07;Line" +
                                          odd +
                                          "7;480;30;2;320;9300;40\n"
                                          "2024-03-08;M&<2>;480;30;4;200;320;9\n");
    const std::string trend = (dir / "t.svg").string(), pareto = (dir / "p.svg").string();
    ASSERT_EQ(Call({"batch", csv, "--group", "maszyna", "--period", "day", "--date", "data", "--trend", trend,
                    "--pareto", pareto, "--out", (dir / "rows.csv").string()}),
              0)
        << err.str();
    for (const std::string& svg : {trend, pareto}) {
      const QByteArray bytes = QByteArray::fromStdString(ReadFile(svg));
      EXPECT_EQ(SvgXmlError(bytes), "") << svg;
      EXPECT_EQ(bytes.contains(QByteArray::fromStdString(odd)), false) << svg;
    }
    EXPECT_TRUE(QByteArray::fromStdString(ReadFile(trend)).contains("\xef\xbf\xbd"));  // U+FFFD in its place
  }
}

// The picture of a batch's roll-up is the main picture of one report on the
// summed inputs when the rows share the changeover mode.
TEST_F(PictureCommandsTest, BatchPaintsItsTotal) {
  const std::string csv =
      tmp.Write("shifts.csv", "tz,pp,pnp,ecp,law,count\n480,30,20,300,1,9000\n460,10,50,350,2,8000\n");
  const std::string png = (dir / "total.png").string();
  const std::string out = (dir / "rows.csv").string();
  ASSERT_EQ(Call({"batch", csv, "--out", out, "--picture", png}), 0) << err.str();
  const std::string rendered = (dir / "report.png").string();
  ASSERT_EQ(Call({"render", "main", "--out",   rendered, "--tz", "940", "--pp",  "40", "--pnp", "70", "--ecp",   "650",
                  "--law",  "3",    "--count", "17000",  "--pz", "0",   "--pzv", "0",  "--aw",  "0",  "--braki", "0"}),
            0)
      << err.str();
  const QImage a(QString::fromStdString(png)), b(QString::fromStdString(rendered));
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a, b);
  EXPECT_EQ(ReadFile(out).find("TOTAL"), std::string::npos);  // the roll-up row only with --total
  EXPECT_EQ(Call({"batch", csv, "--out", out, "--picture", (dir / "missing" / "x.png").string()}), 1);
}

}  // namespace
