// "report --pdf": the one-page report as a real document, read back with
// poppler-utils (pdftotext, pdfinfo, pdffonts, pdfimages).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli/calc_cli.h"
#include "app/cli_pictures.h"
#include "app/model/calc_version.h"
#include "tests/support/painting_commands.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_output.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

class ReportPdf : public ::testing::Test {
 protected:
  int Call(std::vector<std::string> args, std::string* out = nullptr) {
    return RunPainting(std::move(args), sets, err, out);
  }
  TempFolder tmp;
  const std::string sets = tmp.Write("sets.ini", "");  // no sets stored yet
  const std::string pdf = tmp / "raport.pdf";
  std::ostringstream err;
};

// pdftotext finds every figure of the page as "report --json" prints it, and
// every step's result of "report --json --explain".
TEST_F(ReportPdf, TextOfThePageHoldsEveryFigureAsTheJson) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--pzm", "0", "--law", "3", "--aw", "50"},
      {"--pzm", "1", "--braki", "9500", "--ecp", "470"},
      {"--tz", "43200", "--pp", "600", "--pnp", "1234", "--count", "123456", "--occ", "1.25"},
  };
  for (const auto& inputs : cases) {
    std::vector<std::string> json{"report", "--json", "--explain"};
    json.insert(json.end(), inputs.begin(), inputs.end());
    std::string out;
    ASSERT_EQ(Call(json, &out), 0) << err.str();
    const auto j = nlohmann::json::parse(out);

    std::vector<std::string> report{"report", "--pdf", pdf, "--title", "Zmiana ranna: linia 3"};
    report.insert(report.end(), inputs.begin(), inputs.end());
    ASSERT_EQ(Call(report), 0) << err.str();
    const std::string text = Tool("pdftotext -layout '" + pdf + "' -");

    std::vector<std::string> wanted = {j["COP"]["ProcentTXT"],  j["D"]["ProcentTXT"],
                                       j["W"]["ProcentTXT"],    j["J"]["ProcentTXT"],
                                       j["OEE"]["AsString"],    j["OEE"]["TotalAsString"],
                                       j["UR"]["MTTRStr"],      j["UR"]["MTBFStr"],
                                       "Zmiana ranna: linia 3", std::string("Revuzoviro ZIR ") + ProgramVersion()};
    for (const auto& step : j["explain"]) wanted.push_back(step["result"]);
    const std::string flowing = OneLine(text);
    for (const std::string& w : wanted) EXPECT_NE(flowing.find(w), std::string::npos) << w << "\n" << text;
    // the figures' table: the name, then the value on the same line
    for (const char* row : {"OEE", "TEEP", "MTTR (średni czas awarii)"}) {
      const size_t at = text.find(std::string("\n") + row + " ");
      ASSERT_NE(at, std::string::npos) << row;
      const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
      const std::string value = row == std::string("OEE")    ? j["OEE"]["AsString"]
                                : row == std::string("TEEP") ? j["OEE"]["TotalAsString"]
                                                             : j["UR"]["MTTRStr"];
      EXPECT_NE(line.find(value), std::string::npos) << line;
    }
  }
}

TEST_F(ReportPdf, OneA4PageOfVectorsWithEmbeddedFontsAndMetadata) {
  ASSERT_EQ(Call({"report", "--pdf", pdf, "--title", "Raport dla kierownika", "--with-sets"}), 0) << err.str();
  const std::string info = Tool("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Title:           Raport dla kierownika\n"), std::string::npos) << info;
  EXPECT_NE(info.find(std::string("Creator:         Revuzoviro ZIR ") + ProgramVersion()), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  // every font embedded: the column "emb" of each font's line says yes
  std::istringstream fonts(Tool("pdffonts '" + pdf + "'"));
  std::string line;
  int listed = 0;
  for (int i = 0; std::getline(fonts, line); ++i) {
    if (i < 2 || line.empty()) continue;
    ++listed;
    EXPECT_NE(line.find(" yes "), std::string::npos) << line;
  }
  EXPECT_GT(listed, 0);
  // the pictures are painted, not placed as images: no image on the page
  std::istringstream images(Tool("pdfimages -list '" + pdf + "'"));
  int imageLines = 0;
  while (std::getline(images, line)) ++imageLines;
  EXPECT_EQ(imageLines, 2) << "only the header of the list";
  // the comparison of the sets is there
  EXPECT_NE(Tool("pdftotext '" + pdf + "' -").find("Dane - zestaw B"), std::string::npos);
}

// The words' boxes of a page, as pdftotext -bbox gives them: left, top,
// right, bottom in points, and the word.
struct WordBox {
  double left, top, right, bottom;
  std::string word;
};
std::vector<WordBox> Words(const std::string& bboxHtml) {
  std::vector<WordBox> words;
  std::istringstream in(bboxHtml);
  std::string line;
  while (std::getline(in, line)) {
    WordBox b{};
    char word[2048] = {};
    if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%2047[^<]", &b.left,
                    &b.top, &b.right, &b.bottom, word) == 5) {
      b.word = word;
      words.push_back(b);
    }
  }
  return words;
}

// A title longer than a line, of many words or of one, is cut with "…" on
// its one line within the margins; the rest of the page stays where a short
// title leaves it, and the document's title keeps the whole text.
TEST_F(ReportPdf, LongTitleStaysOnOneLineWithinTheMargins) {
  std::string words, word;
  while (words.size() < 300) words += "Zmiana ranna linii montażowej numer 3 ";
  while (word.size() < 300) word += "Bardzodługiesłowo";
  auto bottom = [](const std::vector<WordBox>& boxes) {
    double b = 0;
    for (const WordBox& w : boxes) b = std::max(b, w.bottom);
    return b;
  };
  ASSERT_EQ(Call({"report", "--pdf", pdf, "--title", "Zmiana", "--with-sets"}), 0) << err.str();
  const double shortBottom = bottom(Words(Tool("pdftotext -bbox '" + pdf + "' -")));
  for (const std::string& title : {words, word}) {
    ASSERT_EQ(Call({"report", "--pdf", pdf, "--title", title, "--with-sets"}), 0) << err.str();
    const std::vector<WordBox> boxes = Words(Tool("pdftotext -bbox '" + pdf + "' -"));
    ASSERT_FALSE(boxes.empty());
    const double margin = 14 / 25.4 * 72;  // points
    for (const WordBox& w : boxes) {
      EXPECT_GE(w.left, margin - 0.5) << w.word;
      EXPECT_LE(w.right, 595 - margin + 0.5) << w.word;
    }
    EXPECT_EQ(bottom(boxes), shortBottom);
    const std::string text = Tool("pdftotext -layout '" + pdf + "' -");
    const size_t at = text.find(title.substr(0, 30));
    ASSERT_NE(at, std::string::npos) << text;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(line.substr(line.size() - std::string("…").size()), "…") << line;
    EXPECT_NE(Tool("pdfinfo '" + pdf + "'").find("Title:           " + title), std::string::npos);
  }
}

TEST_F(ReportPdf, UnwritableFileLeavesNothingAndAnExistingOneIsReplaced) {
  const std::string missing = tmp / "brak/raport.pdf";
  EXPECT_EQ(Call({"report", "--pdf", missing}), 1);
  EXPECT_EQ(err.str(),
            "oeecalc: report: nie można zapisać pliku \"" + missing + "\": nie ma takiego pliku ani folderu\n");
  const std::string folder = tmp / "folder.pdf";
  fs::create_directory(folder);
  EXPECT_EQ(Call({"report", "--pdf", folder}), 1);
  EXPECT_TRUE(fs::is_directory(folder));
  { std::ofstream(pdf) << "stary raport"; }
  ASSERT_EQ(Call({"report", "--pdf", pdf}), 0) << err.str();
  EXPECT_EQ(Read(pdf).substr(0, 5), "%PDF-");
  // nothing else is left in the folder: no temporary file, no partial report
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(tmp.dir())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder.pdf", "raport.pdf", "sets.ini"}));
}

}  // namespace
