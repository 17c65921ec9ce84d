// The shipped English translation (lang/en/ of the source tree), read by the
// phrase store as the program reads it, against the Polish row the program
// fills: nothing the Polish row shows may read as empty in English, and the
// texts keep what the code and the pictures rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/uPLX_Lang.h"
#include "lib/PlxIniFile.h"
#include "mes/uMES_PLX.h"
#include "tests/support/test_files.h"

namespace {

const std::string kEnglishFolder = std::string(OEE_SOURCE_DIR) + "/lang/en/";

// A store over a copy of the English folder, with the Polish row filled as
// the program's start fills it.
class EnglishTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(kEnglishFolder, base_.Mkdir("lang"), std::filesystem::copy_options::recursive);
    lang_ = std::make_unique<TPLX_LANG>(base_.path());
    LoadMesPhrases(*lang_);
    LoadMesHelpTexts(*lang_);
  }

  const std::string& Polish(int nr) const { return lang_->fpl[0][static_cast<size_t>(nr)]; }
  const std::string& English(int nr) const { return lang_->fpl[1][static_cast<size_t>(nr)]; }
  const std::string& PolishText(int nr) const { return lang_->ftxt[0][static_cast<size_t>(nr)]; }
  const std::string& EnglishText(int nr) const { return lang_->ftxt[1][static_cast<size_t>(nr)]; }

  TempFolder base_;
  std::unique_ptr<TPLX_LANG> lang_;
};

// The tags of an HTML text in their order, with the line numbers standing
// between them ("1<ind x=\"20\">"); the words in between are left out.
std::vector<std::string> Skeleton(const std::string& html) {
  std::vector<std::string> out;
  static const std::regex token("<[^>]*>|[^<]+");
  static const std::regex number("\\s*[0-9]+\\s*");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), token); it != std::sregex_iterator(); ++it) {
    const std::string t = it->str();
    if (t.front() == '<' || std::regex_match(t, number)) out.push_back(t);
  }
  return out;
}

// The first Polish letter in s (UTF-8), or an empty text when there is none.
std::string PolishLetterIn(const std::string& s) {
  static const char* const kLetters[] = {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ź", "ż",
                                         "Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ź", "Ż"};
  for (const char* l : kLetters)
    if (s.find(l) != std::string::npos) return l;
  return {};
}

}  // namespace

TEST_F(EnglishTranslation, IsReadAsTheTranslationTheProgramExpects) {
  ASSERT_TRUE(lang_->start_error.empty()) << lang_->start_error;
  EXPECT_TRUE(lang_->use_translate);
  EXPECT_EQ(lang_->IDF, 1);
  EXPECT_EQ(lang_->LangPrefix, "EN");
  EXPECT_EQ(lang_->read_nr_ver, 14);  // the phrase version plx_init sets
  EXPECT_EQ(lang_->lcfg->ReadString("lang", "name", ""), "English");
  EXPECT_EQ(lang_->fraza(251), English(251));  // lookups read the English row
}

TEST_F(EnglishTranslation, HoldsExactlyThePhrasesThePolishRowShows) {
  int translated = 0;
  for (int nr = 1; nr <= TPLX_LANG::kMaxPhrase; ++nr) {
    if (Polish(nr).empty()) {
      // a number the program leaves empty: a text here is a misnumbered line
      EXPECT_EQ(English(nr), "") << "phrase " << nr << " is empty in Polish";
      continue;
    }
    ++translated;
    EXPECT_NE(English(nr), "") << "phrase " << nr << " (\"" << Polish(nr) << "\") has no English text";
    for (const char* p : {"&&1", "&&2", "&&3"}) {
      if (Polish(nr).find(p) != std::string::npos) {
        EXPECT_NE(English(nr).find(p), std::string::npos) << "phrase " << nr << " lost " << p;
      }
    }
    EXPECT_EQ(PolishLetterIn(English(nr)), "") << "phrase " << nr << ": " << English(nr);
  }
  EXPECT_GT(translated, 0);
}

TEST_F(EnglishTranslation, FactorInitialsAndFormulaSymbols) {
  // the bar chart labels its bars with the first letters of 251, 252, 253
  EXPECT_EQ(English(251).substr(0, 1), "A");
  EXPECT_EQ(English(252).substr(0, 1), "P");
  EXPECT_EQ(English(253).substr(0, 1), "Q");
  // the time symbols and the states' short prefixes are the same symbols in both languages
  for (int nr = 260; nr <= 288; nr += 2) EXPECT_EQ(English(nr), Polish(nr)) << "symbol " << nr;
  for (int nr = 223; nr <= 235; ++nr) {
    EXPECT_EQ(English(nr), Polish(nr)) << "prefix " << nr;
    EXPECT_LE(English(nr).size(), 5u) << "prefix " << nr;
  }
}

TEST_F(EnglishTranslation, HelpTextsKeepThePolishMarkUp) {
  for (int nr = 0; nr <= TPLX_LANG::kMaxText; ++nr) {
    if (PolishText(nr).empty()) continue;
    ASSERT_NE(EnglishText(nr), "") << "help text " << nr;
    EXPECT_EQ(Skeleton(EnglishText(nr)), Skeleton(PolishText(nr))) << "help text " << nr;
  }
  for (int nr = 0; nr <= TPLX_LANG::kMaxText; ++nr)
    EXPECT_EQ(PolishLetterIn(EnglishText(nr)), "") << "help text " << nr;
}

TEST(EnglishTranslationFiles, HoldNoPolishLetterAnywhere) {
  for (const char* name : {"lang.ini", "phrases.ini", "texts.txt"}) {
    const std::string content = ReadFile(kEnglishFolder + name);
    ASSERT_FALSE(content.empty()) << name;
    EXPECT_EQ(PolishLetterIn(content), "") << name;
  }
}

// One English term for each thing (the glossary of ARCHITECTURE.md): the
// names a thing had besides its term appear in no catalogue, and the number
// of breakdowns is never called "breakdowns", the name of their time.
TEST(EnglishTranslationFiles, UseOneTermForEachThing) {
  const char* const otherNames[] = {
      "total planned production time",  // Tz is the scheduled time; planned production time is Top
      "effective work time",            // Tw is the net run time
      "parts made",                     // the parts
      "gross output",                   // the parts again
      "incl. scrap",                    // the scrap
  };
  int counts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kEnglishFolder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".po" && name != "phrases.ini") continue;
    std::string text = ReadFile(entry.path().string());
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* other : otherNames) EXPECT_EQ(text.find(other), std::string::npos) << other << " in " << name;
    // a count of breakdowns and its English
    static const std::regex count(R"re(msgid "[^"\n]*(ilość|liczba) awarii[^"\n]*"\nmsgstr "([^"\n]*)")re");
    for (std::sregex_iterator i(text.begin(), text.end(), count), end; i != end; ++i, ++counts)
      EXPECT_NE((*i)[2].str().find("number"), std::string::npos) << (*i)[2].str() << " in " << name;
  }
  EXPECT_GT(counts, 0) << "the count of breakdowns is translated somewhere";
}
