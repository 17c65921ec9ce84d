// The program's texts in a chosen language: the catalogue read from ".po"
// files, Tr() and its places for values, and which language the user asks for.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

#include "app/model/calc_language.h"
#include "app/reports/period_pictures.h"
#include "core/uPLX_Lang.h"
#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "tests/support/language_guard.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

// Makes c the catalogue Tr() reads for the life of the object.
class ActiveCatalogueGuard {
 public:
  explicit ActiveCatalogueGuard(const TextCatalogue& c) : saved_(ActiveCatalogue()) { SetActiveCatalogue(&c); }
  ~ActiveCatalogueGuard() { SetActiveCatalogue(saved_); }

 private:
  const TextCatalogue* saved_;
};

const char* const kPo = R"po(# A catalogue as translators' tools write it.
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#: app/a.cpp:1
msgid "Zapisz"
msgstr "Save"

# a long text in several lines, with escapes
msgid ""
"Pierwsza linia\n"
"druga \"w cudzysłowie\"\t\\"
msgstr ""
"First line\n"
"second \"quoted\"\t\\"

msgctxt "menu"
msgid "Otwórz"
msgstr "Open…"

msgid "Otwórz"
msgstr "Opens"

#, fuzzy
msgid "Niepewne"
msgstr "Unsure"

#, c-format
msgid "Nieprzetłumaczone"
msgstr ""

msgid "Zapisz"
msgstr "Second save, ignored"

msgid "Zepsute"
msgstr "broken \q unfinished

msgid "Oktal i hex"
msgstr "\101\x42"

msgid "Liczba mnoga"
msgid_plural "Liczby mnogie"
msgstr[0] "Plural one"
msgstr[1] "Plural many"
)po";

TEST(TextCatalogue, ReadsEntriesAsTranslatorsToolsWriteThem) {
  TextCatalogue c;
  c.AddPo(kPo);
  struct Case {
    const char* context;
    const char* polish;
    const char* english;  // null: no translation
  };
  const Case cases[] = {
      {"", "Zapisz", "Save"},  // the first entry of a text wins
      {"", "Pierwsza linia\ndruga \"w cudzysłowie\"\t\\", "First line\nsecond \"quoted\"\t\\"},
      {"menu", "Otwórz", "Open…"},
      {"", "Otwórz", "Opens"},             // the same text without its context is another entry
      {"", "Niepewne", nullptr},           // fuzzy
      {"", "Nieprzetłumaczone", nullptr},  // empty translation
      {"", "Zepsute", nullptr},            // a field that cannot be read
      {"", "Oktal i hex", "AB"},
      {"", "Liczba mnoga", "Plural one"},
      {"", "", nullptr},  // the header is no entry
      {"inne", "Zapisz", nullptr},
  };
  for (const Case& k : cases) {
    const std::string* t = c.Find(k.polish, k.context);
    if (k.english) {
      ASSERT_NE(t, nullptr) << k.polish;
      EXPECT_EQ(*t, k.english) << k.polish;
    } else {
      EXPECT_EQ(t, nullptr) << k.polish;
    }
  }
  EXPECT_EQ(c.size(), 6u);
}

TEST(TextCatalogue, ASecondFileAddsWhatTheFirstLacksAndBadBytesAreReplaced) {
  TextCatalogue c;
  c.AddPo("msgid \"a\"\nmsgstr \"first\"\n");
  c.AddPo("\xEF\xBB\xBFmsgid \"a\"\nmsgstr \"second\"\nmsgid \"b\"\r\nmsgstr \"\xFF!\"\r\n");
  EXPECT_EQ(*c.Find("a"), "first");
  ASSERT_NE(c.Find("b"), nullptr);
  EXPECT_EQ(*c.Find("b"), "\xEF\xBF\xBD!");
}

TEST(Tr, GivesTheActiveCataloguesTextOrThePolishItself) {
  const char* polish = "Zapisz";
  EXPECT_EQ(Tr(polish), polish) << "without a catalogue the text itself, not a copy";
  TextCatalogue c;
  c.AddPo(kPo);
  {
    ActiveCatalogueGuard english(c);
    EXPECT_STREQ(Tr("Zapisz"), "Save");
    EXPECT_STREQ(TrC("menu", "Otwórz"), "Open…");
    EXPECT_EQ(Tr("Brak w katalogu"), std::string("Brak w katalogu"));
    const std::string s = "Zapisz";
    EXPECT_EQ(Tr(s), "Save");
  }
  EXPECT_STREQ(Tr("Zapisz"), "Zapisz");
}

// Plural forms come from the catalogues' rules: Polish from the program's
// own built-in catalogue (1 wiersz, 2–4 wiersze, 5+ wierszy, 12–14 wierszy,
// 22 wiersze), English and any other language from theirs; a rule that
// cannot be read or a form that is missing leaves the Polish text.
TEST(TrN, PicksTheFormByTheCataloguesRule) {
  const std::pair<uint64_t, const char*> polish[] = {{0, "0 wierszy"},     {1, "1 wiersz"},       {2, "2 wiersze"},
                                                     {4, "4 wiersze"},     {5, "5 wierszy"},      {12, "12 wierszy"},
                                                     {14, "14 wierszy"},   {22, "22 wiersze"},    {101, "101 wierszy"},
                                                     {112, "112 wierszy"}, {1004, "1004 wiersze"}};
  for (const auto& [n, text] : polish) EXPECT_EQ(TrNArgs("%1 wiersz", "%1 wierszy", n, {std::to_string(n)}), text) << n;
  // a text the Polish catalogue lacks: its singular for 1, else its plural
  EXPECT_STREQ(TrN("jeden", "wiele", 1), "jeden");
  EXPECT_STREQ(TrN("jeden", "wiele", 3), "wiele");

  TextCatalogue c;
  c.AddPo(
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
      "msgid \"%1 wiersz\"\nmsgid_plural \"%1 wierszy\"\nmsgstr[0] \"%1 row\"\nmsgstr[1] \"%1 rows\"\n"
      "msgid \"%1 grupa\"\nmsgid_plural \"%1 grup\"\nmsgstr[0] \"%1 group\"\n"  // a form missing: refused
      "msgid \"%1 plik\"\nmsgid_plural \"%1 plików\"\nmsgstr[0] \"%1 file\"\nmsgstr[1] \"files\"\n");  // place
  ActiveCatalogueGuard english(c);
  EXPECT_EQ(TrNArgs("%1 wiersz", "%1 wierszy", 1, {"1"}), "1 row");
  EXPECT_EQ(TrNArgs("%1 wiersz", "%1 wierszy", 22, {"22"}), "22 rows");
  EXPECT_EQ(TrNArgs("%1 wiersz", "%1 wierszy", 0, {"0"}), "0 rows");
  EXPECT_STREQ(TrN("%1 grupa", "%1 grup", 5), "%1 grup");
  EXPECT_STREQ(TrN("%1 plik", "%1 plików", 5), "%1 plików");
  EXPECT_STREQ(Tr("%1 wiersz"), "%1 row");  // the singular also as a plain text
}

TEST(PluralForm, ReadsTheRulesCataloguesUse) {
  const char* const polish = "(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)";
  const char* const french = "n > 1";
  const char* const czech = "(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2";
  const char* const arabic = "n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5";
  const struct {
    const char* rule;
    uint64_t n;
    int form;
  } cases[] = {{polish, 1, 0},      {polish, 3, 1},     {polish, 13, 2},  {polish, 23, 1},  {polish, 25, 2},
               {french, 0, 0},      {french, 1, 0},     {french, 2, 1},   {czech, 4, 1},    {czech, 5, 2},
               {arabic, 0, 0},      {arabic, 2, 2},     {arabic, 105, 3}, {arabic, 111, 4}, {arabic, 100, 5},
               {"0", 7, 0},         {"!(n % 0)", 3, 1},  // a division by zero gives 0
               {"n >", 1, -1},      {"(n == 1", 1, -1}, {"n ? 1", 1, -1}, {"m", 1, -1},     {"", 1, -1},
               {"n == 1 x", 1, -1}, {"n * 20", 1, -1}};  // no form number beyond 9
  for (const auto& k : cases) EXPECT_EQ(PluralForm(k.rule, k.n), k.form) << k.rule << " n=" << k.n;
}

TEST(Tr, FillsPlacesOnceInAnyOrder) {
  struct Case {
    const char* text;
    std::initializer_list<std::string_view> args;
    const char* filled;
  };
  const Case cases[] = {
      {"plik %1: %2", {"a.csv", "brak"}, "plik a.csv: brak"},
      {"%2 before %1", {"x", "y"}, "y before x"},
      {"%1", {"%2"}, "%2"},                       // a value is not read for places
      {"100% i %3 i %", {"a"}, "100% i %3 i %"},  // no value for it: left as it stands
      {"%1%1", {"ab"}, "abab"},
  };
  for (const Case& k : cases) EXPECT_EQ(FillArgs(k.text, k.args), k.filled) << k.text;
}

// A translation must fill the places its Polish text fills: one that drops
// a value or names one that is not there is refused, at run time (the
// Polish text shows) and by the catalogue check.
TEST(TextCatalogue, ATranslationWithOtherPlacesIsRefused) {
  TextCatalogue c;
  c.AddPo(
      "msgid \"plik %1: %2\"\nmsgstr \"%2 in file %1\"\n"  // reordered: taken
      "msgid \"brak %1\"\nmsgstr \"missing\"\n"            // %1 dropped
      "msgid \"zapisano\"\nmsgstr \"saved %1\"\n"          // a value that is not there
      "msgid \"%1 z %2\"\nmsgstr \"%1 of %1\"\n"           // %2 dropped
      "msgid \"100% gotowe\"\nmsgstr \"100% done\"\n");    // no places at all
  ActiveCatalogueGuard active(c);
  EXPECT_EQ(TrArgs("plik %1: %2", {"a.csv", "brak"}), "brak in file a.csv");
  EXPECT_EQ(TrArgs("brak %1", {"x"}), "brak x");
  EXPECT_EQ(std::string(Tr("zapisano")), "zapisano");
  EXPECT_EQ(TrArgs("%1 z %2", {"1", "2"}), "1 z 2");
  EXPECT_EQ(std::string(Tr("100% gotowe")), "100% done");

  // the check of a language folder lists such an entry and fails
  TempFolder folder;
  for (const auto& e : std::filesystem::directory_iterator(std::string(OEE_SOURCE_DIR) + "/lang/en"))
    if (e.path().extension() == ".po") std::filesystem::copy_file(e.path(), folder / e.path().filename().string());
  const std::string po = folder / "cli.po";
  std::string text = ReadFile(po);
  const std::string entry = "msgstr \"the options --%1 and --%2 name the same file: %3\"";
  ASSERT_NE(text.find(entry), std::string::npos);
  text.replace(text.find(entry), entry.size(), "msgstr \"the options --%1 and --%2 name the same file\"");
  folder.Write("cli.po", text);
  const ProgramRun r =
      RunProgram("/bin/bash", {std::string(OEE_SOURCE_DIR) + "/scripts/missing-texts.sh", "en", folder.path()}, {});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find("1 text(s) whose places %1 … %9 differ"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("msgid \"opcje --%1 i --%2 wskazują ten sam plik: %3\""), std::string::npos) << r.out;
}

// A decimal mark is "." or ",": a catalogue that gives another figure or a
// character of several bytes writes no wrong number.
TEST(TextCatalogue, TheDecimalMarkIsAPointOrAComma) {
  const std::pair<std::string, std::string> cases[] = {
      {".", "499.2"}, {",", "499,2"}, {"5", "499,2"}, {"\xd9\xab", "499,2"}, {"..", "499,2"}};
  for (const auto& [mark, shown] : cases) {
    TextCatalogue c;
    c.AddPo("msgctxt \"separator dziesiętny\"\nmsgid \",\"\nmsgstr \"" + mark + "\"\n");
    ActiveCatalogueGuard active(c);
    EXPECT_EQ(MinutesText(499.2), shown) << mark;
  }
}

// The desktop's and the user's language variables of one case; the rest unset.
struct LanguageCase {
  const char* oeecalcLang;
  const char* language;
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  const char* expected;
};

TEST(LanguageRequest, FollowsTheUserThenTheDesktopAndDefaultsToPolish) {
  const LanguageCase cases[] = {
      {nullptr, nullptr, nullptr, nullptr, nullptr, "pl"},
      {nullptr, nullptr, nullptr, nullptr, "C.UTF-8", "pl"},
      {nullptr, nullptr, nullptr, nullptr, "POSIX", "pl"},
      {nullptr, nullptr, nullptr, nullptr, "pl_PL.UTF-8", "pl"},
      {nullptr, nullptr, nullptr, nullptr, "en_GB.UTF-8", "en"},
      {nullptr, nullptr, nullptr, nullptr, "de_DE.UTF-8@euro", "en"},  // no German: English
      {nullptr, "pl:en", nullptr, nullptr, "en_US.UTF-8", "pl"},       // LANGUAGE comes first
      {nullptr, "", nullptr, nullptr, "en_US.UTF-8", "en"},            // an empty one is not set
      {nullptr, nullptr, "en_US.UTF-8", "pl_PL.UTF-8", "pl_PL.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", "pl_PL.UTF-8", "en"},
      {"pl", nullptr, "en_US.UTF-8", nullptr, nullptr, "pl"},  // the user's choice over the desktop
      {"EN", nullptr, nullptr, nullptr, nullptr, "en"},
  };
  for (const LanguageCase& k : cases) {
    EnvGuard env;
    env.Set("OEECALC_LANG", k.oeecalcLang);
    env.Set("LANGUAGE", k.language);
    env.Set("LC_ALL", k.lcAll);
    env.Set("LC_MESSAGES", k.lcMessages);
    env.Set("LANG", k.lang);
    EXPECT_EQ(LanguageRequest(std::nullopt, LanguageFor::CommandLine).code, k.expected)
        << (k.oeecalcLang ? k.oeecalcLang : "-") << " " << (k.language ? k.language : "-") << " "
        << (k.lcAll ? k.lcAll : "-") << " " << (k.lcMessages ? k.lcMessages : "-") << " " << (k.lang ? k.lang : "-");
  }
}

TEST(LanguageRequest, TheArgumentComesFirstAndOnlyTheWindowRemembers) {
  EnvGuard env("OEECALC_LANG", std::nullopt);
  env.Set("LANG", "pl_PL.UTF-8");
  EXPECT_EQ(LanguageRequest(std::string("en"), LanguageFor::CommandLine).code, "en");
  env.Set("OEECALC_LANG", "en");
  EXPECT_EQ(LanguageRequest(std::string("pl"), LanguageFor::Window).code, "pl");
  env.Set("OEECALC_LANG", std::nullopt);

  RememberLanguage("en");
  EXPECT_EQ(RememberedLanguage(), "en");
  EXPECT_EQ(LanguageRequest(std::nullopt, LanguageFor::Window).code, "en");
  EXPECT_EQ(LanguageRequest(std::nullopt, LanguageFor::CommandLine).code, "pl") << "a script's language is its own";
  RememberLanguage("xx");  // a language removed since: the desktop's
  EXPECT_EQ(LanguageRequest(std::nullopt, LanguageFor::Window).code, "pl");
  RememberLanguage("pl");
}

// A choice that cannot be kept says the true reason: a folder that may not
// be made is refused for that, not for being absent (which it is after).
TEST(LanguageRequest, AChoiceThatCannotBeKeptSaysWhy) {
  EnvGuard env("XDG_CONFIG_HOME", "/sys");  // no one, root included, makes folders there
  if (mkdir("/sys/oeecalc", 0700) == 0 || errno == EEXIST) GTEST_SKIP() << "/sys takes folders here";
  const int why = errno;
  try {
    RememberLanguage("en");
    ADD_FAILURE() << "remembered under /sys";
  } catch (const PlxError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("/sys/oeecalc/"), std::string::npos) << message;
    EXPECT_NE(message.find(SystemReason(why)), std::string::npos) << message;
    EXPECT_EQ(message.find(SystemReason(ENOENT)), std::string::npos) << message;
  }
}

TEST(LanguageRequest, RefusesALanguageThatIsNotThereNamingTheOnesThatAre) {
  LanguageGuard polishAfterwards("pl");
  EnvGuard env("OEECALC_LANG", std::nullopt);
  env.Set("LANG", "en_US.UTF-8");
  try {
    LanguageRequest(std::string("xx"), LanguageFor::CommandLine);
    ADD_FAILURE() << "xx taken";
  } catch (const LanguageError& e) {
    // said in the language the environment asks for
    EXPECT_STREQ(e.what(), "unknown language: xx (available: pl, en)");
  }
  env.Set("OEECALC_LANG", "klingon");
  try {
    LanguageRequest(std::nullopt, LanguageFor::Window);
    ADD_FAILURE() << "klingon taken";
  } catch (const LanguageError& e) {
    EXPECT_NE(std::string(e.what()).find("OEECALC_LANG"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("pl, en"), std::string::npos) << e.what();
  }
}

TEST(UseLanguage, SwitchesPhrasesAndTextsAndBack) {
  ASSERT_NE(FindLanguage("en"), nullptr) << "lang/en beside the test program";
  EXPECT_EQ(FindLanguage("en")->name, "English");
  {
    LanguageGuard english("en");
    EXPECT_EQ(LanguageInUse(), "en");
    EXPECT_EQ(plx_lang().fraza(1), "Yes");
    EXPECT_STRNE(Tr("nieznany język: %1 (dostępne: %2)"), "nieznany język: %1 (dostępne: %2)");
  }
  EXPECT_EQ(LanguageInUse(), "pl");
  EXPECT_EQ(plx_lang().fraza(1), "Tak");
  EXPECT_STREQ(Tr("nieznany język: %1 (dostępne: %2)"), "nieznany język: %1 (dostępne: %2)");
}

TEST(UseLanguage, ALanguageWhoseFilesAreMissingLeavesTheOneInUse) {
  TempFolder dir;
  dir.Mkdir("xx");
  dir.Write("xx/lang.ini", "[lang]\nuse=1\nlang_file=phrases.ini\ntext_file=\n");
  const Language broken{"xx", "Broken", dir / "xx/"};
  EXPECT_THROW(UseLanguage(broken), PlxError);
  EXPECT_EQ(LanguageInUse(), "pl");
  EXPECT_EQ(plx_lang().fraza(1), "Tak");
  dir.Write("xx/lang.ini", "[lang]\nuse=1\nlang_file=phrases.ini\ntext_file=missing.txt\n");
  dir.Write("xx/phrases.ini", "[txt]\n251=X\n");
  EXPECT_THROW(UseLanguage(broken), PlxError);
  EXPECT_EQ(plx_lang().fraza(1), "Tak");
}

}  // namespace
