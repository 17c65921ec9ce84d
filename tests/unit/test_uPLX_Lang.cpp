// The phrase store: lookups, "^L" texts, the catalogue, translations read
// from a "lang" folder and the Polish files written for translators.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/uPLX_CORE.h"
#include "core/uPLX_Lang.h"
#include "core/uPLX_LangFiles.h"
#include "lib/PlxError.h"
#include "lib/PlxIniFile.h"
#include "mes/uMES_PLX.h"
#include "tests/support/service_guards.h"
#include "tests/support/test_files.h"

namespace {

// A Polish store as the program has it after plx_init fills the MES rows.
void FillPolish(TPLX_LANG& l) {
  // Both loaders write only the Polish row. The lookups below read it unless a translation has
  // been chosen.
  LoadMesPhrases(l);
  LoadMesHelpTexts(l);
}

// Builds a lang.ini whose [lang] and [test] bodies are given as raw lines. An empty test argument
// leaves the [test] section empty.
std::string LangIni(const std::string& lang, const std::string& test = "") {
  return "[lang]\n" + lang + "\n[test]\n" + test + "\n";
}

}  // namespace

// Spot-checks phrase numbers from 1 to 1000. These include texts that keep blanks at their ends
// (120, 263) and phrase 124, whose &&1 and &&2 placeholders the parameter calls fill.
TEST(PhraseStore, CataloguePhrasesQuotedInTheirPlaces) {
  TempFolder base;
  TPLX_LANG l(base.path());
  FillPolish(l);
  const std::pair<int, const char*> cases[] = {
      {1, "Tak"},
      {2, "NIE"},
      {5, "Anuluj  [ESC]"},
      {20, "Wyczyść"},
      {29, "Doba"},
      {30, "Styczeń"},
      {41, "Grudzień"},
      {50, "Poniedziałek"},
      {56, "Niedziela"},
      {59, "Śr"},
      {63, "Nd"},
      {69, "do"},
      {70, "Ładuj z pliku"},
      {74, "W schowku nie ma grafiki"},
      {98, "Lista uprawnień"},
      {116, "pliku Excel"},
      {120, "schowka "},
      {121, "schowka jako HTML"},
      {124, "aplikacja: <b>&&1</b><br><br>wersja&&2"},
      {129, "wstaw rozdzielacz____"},
      {140, "Wznowienie"},
      {144, "wstaw // na początku linii"},
      {171, "Wczoraj"},
      {172, "Raporty i wydruki"},
      {199, "aaaa"},
      {200, "Status"},
      {205, "Status R"},
      {222, "Ustawianie ponadnormatywne"},
      {235, "USpn"},
      {236, "PRACA"},
      {244, "Cavity"},
      {250, "OEE"},
      {253, "Jakość"},
      {263, "czas postojów planowanych "},
      {275, "ponadnoramtywny czas przezbrajania"},
      {298, "MTTR"},
      {299, "MTBF"},
      {300, "Przezbrojenie nie jest stratą"},
      {404, "malejąco"},
      {468, "OCC"},
      {480, "Ustawianie jest stratą powyżej czasu z definicji zlecenia"},
      {525, "jakość"},
      {630, "------"},
  };
  // The phrase number is streamed into the failure message, so a mismatch names the phrase.
  for (const auto& [nr, text] : cases) EXPECT_EQ(l.fraza(nr), text) << "phrase " << nr;
  // numbers that nothing fills read as the empty text
  for (int nr : {0, 145, 206, 209, 302, 341, 584, 614, 616, 862, 869, 959, 964, 1000})
    EXPECT_EQ(l.fraza(nr), "") << "phrase " << nr;
  // out of range: no crash, empty
  EXPECT_EQ(l.fraza(-1), "");
  // Phrase numbers run from 0 to 1000 and help-text numbers stop below 101, so 1001 and 101 lie
  // just past the ends.
  EXPECT_EQ(l.fraza(1001), "");
  EXPECT_EQ(l.text(101), "");
  EXPECT_EQ(l.text(-3), "");
}

// FrazaL reads the whole remainder after the first ^L as one number and skips only U+0020 blanks.
// Any other character, a second marker, a value above 1000 or one that overflows reads as empty. A
// text without a marker comes back unchanged.
TEST(PhraseStore, FrazaLAndPhraseNumbers) {
  TempFolder base;
  TPLX_LANG l(base.path());
  FillPolish(l);
  const std::pair<const char*, const char*> cases[] = {
      {"Jakość^L525", "jakość"},  // the text before the marker is never shown
      {"Przezbrajanie nie jest stratą^L300", "Przezbrojenie nie jest stratą"},
      {"x^L 3 0 0 ", "Przezbrojenie nie jest stratą"},  // blanks among the digits
      {"x^La", ""},                                     // a letter: phrase 0
      {"x^L", ""},
      {"x^L30a", ""},
      {"x^L\t300", ""},  // only U+0020 is a blank
      {"x^L0x12C", ""},
      {"x^L--5", ""},
      {"x^L1001", ""},
      {"x^L99999999999999999999", ""},
      {"a^L236^L250", ""},  // everything after the first marker
      {"bez znacznika", "bez znacznika"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(l.FrazaL(in), out) << in;
  // PhraseNumberOf returns the bare number. Blanks are dropped, a leading plus sign is accepted
  // and a text without a marker gives 0.
  EXPECT_EQ(TPLX_LANG::PhraseNumberOf("a^L 4 7 3"), 473);
  EXPECT_EQ(TPLX_LANG::PhraseNumberOf("brak"), 0);
  EXPECT_EQ(TPLX_LANG::PhraseNumberOf("x^L+12"), 12);
}

TEST(PhraseStore, Parameters) {
  TempFolder base;
  TPLX_LANG l(base.path());
  FillPolish(l);
  // The &&1 in phrase 473 takes the argument's place.
  EXPECT_EQ(l.frazaParam(473, "5 min"), "w tym 5 min ponad normę");
  // a first parameter holding "&&2" is replaced again in the next step
  EXPECT_EQ(l.fraza2Param(124, "X&&2", "Y"), "aplikacja: <b>XY</b><br><br>wersjaY");
  // Trace: &&1 becomes "&&3", the empty second argument removes &&2 after "wersja", then the &&3
  // step writes Z where &&1 stood.
  EXPECT_EQ(l.fraza3Param(124, "&&3", "", "Z"), "aplikacja: <b>Z</b><br><br>wersja");
}

// The facade's lookups are compared with plx_lang(), the shared store, which is filled here.
TEST(PhraseStore, FacadeForwardsToTheSharedStore) {
  LoadMesPhrases(plx_lang());
  TPLX_LANG_CORE f;
  // frazaFCH gives the first character of a phrase, and an empty phrase gives an empty text.
  EXPECT_EQ(f.frazaFCH(251), "D");
  EXPECT_EQ(f.frazaFCH(252), "W");
  EXPECT_EQ(f.frazaFCH(253), "J");
  EXPECT_EQ(f.frazaFCH(52), "Ś");  // a whole character, not its first byte
  EXPECT_EQ(f.frazaFCH(145), "");
  EXPECT_EQ(f.fraza(236), plx_lang().fraza(236));
  EXPECT_EQ(f.frazaL("Jakość^L525"), "jakość");
  plx_lang().add_label = true;  // the first letter never carries the label
  EXPECT_EQ(f.frazaFCH(252), "W");
  EXPECT_EQ(f.fraza(252), "252.Wykorzystanie");
  // add_label lives in the shared store, so it is switched back off to keep later tests in the
  // same process from seeing numbered phrases.
  plx_lang().add_label = false;

  // A name without a marker leaves the variant as it was. A marked name stores the text before ^L
  // as a string, not the phrase that 297 names.
  TPLX_Variant v = int64_t{7};
  f.var_name("suma", v);
  EXPECT_EQ(std::get<int64_t>(v), 7);
  f.var_name("Strata^L297", v);
  EXPECT_EQ(std::get<std::string>(v), "Strata");
}

// A form of plain records, to see which texts FormCaptions touches.
struct FakeForm : TPLX_CaptionedForm {
  // One component. The has flags say whether the component owns a caption or hint property at all.
  struct C {
    bool hasCaption;
    std::string caption;
    bool hasHint;
    std::string hint;
    bool showHint = false;
  };
  std::string caption;
  std::vector<C> items;
  std::string FormCaption() const override { return caption; }
  void SetFormCaption(const std::string& s) override { caption = s; }
  int ComponentCount() const override { return static_cast<int>(items.size()); }
  bool GetCaption(int i, std::string& s) const override {
    s = items[static_cast<size_t>(i)].caption;
    return items[static_cast<size_t>(i)].hasCaption;
  }
  void SetCaption(int i, const std::string& s) override { items[static_cast<size_t>(i)].caption = s; }
  bool GetHint(int i, std::string& s) const override {
    s = items[static_cast<size_t>(i)].hint;
    return items[static_cast<size_t>(i)].hasHint;
  }
  // Writing a hint also sets showHint, so the test can see whether FormCaptions wrote a hint and
  // turned it on.
  void SetHint(int i, const std::string& s) override {
    items[static_cast<size_t>(i)].hint = s;
    items[static_cast<size_t>(i)].showHint = true;
  }
};

// FormCaptions rewrites only texts that hold ^L, by the same rule as FrazaL. Components that
// report no property are skipped, and the form's own caption follows the same rule.
TEST(PhraseStore, FormCaptionsReplacesMarkedTextsOnly) {
  TempFolder base;
  TPLX_LANG l(base.path());
  FillPolish(l);
  FakeForm f;
  f.caption = "Kalkulator";
  // Item 0's hint is empty and is never written, so its showHint stays false. Item 3's "abc" is
  // not a number and reads as an empty phrase.
  f.items = {{true, "Dostepnosc^L251", true, "", false},
             {true, "zwykły", true, "podpowiedź^L298", false},
             {false, "^L250", false, "^L250", false},
             {true, "x^Labc", true, "bez", false}};
  l.FormCaptions(f);
  EXPECT_EQ(f.caption, "Kalkulator");
  EXPECT_EQ(f.items[0].caption, "Dostępność");
  EXPECT_FALSE(f.items[0].showHint);
  EXPECT_EQ(f.items[1].caption, "zwykły");
  EXPECT_EQ(f.items[1].hint, "MTTR");
  EXPECT_TRUE(f.items[1].showHint);
  EXPECT_EQ(f.items[2].caption, "^L250");  // no such property: untouched
  EXPECT_EQ(f.items[3].caption, "");
  FakeForm g;
  g.caption = "Okno^L236";
  l.FormCaptions(g);
  EXPECT_EQ(g.caption, "PRACA");
}

// lang_path is the base plus lang/ whether or not the folder exists. use_lang follows the folder.
// Without a lang.ini no translation is chosen, IDF stays 0 and phrases come from the Polish row.
TEST(Translation, WithoutLangFolderOrIniThePolishRowIsRead) {
  TempFolder base;
  {
    TPLX_LANG l(base.path());
    EXPECT_FALSE(l.use_lang);
    EXPECT_EQ(l.lang_path, base.path() + "lang/");
  }
  base.Mkdir("lang");
  TPLX_LANG l(base.path());
  FillPolish(l);
  EXPECT_TRUE(l.use_lang);
  EXPECT_FALSE(l.use_translate);
  EXPECT_EQ(l.IDF, 0);
  EXPECT_EQ(l.fraza(236), "PRACA");
  EXPECT_TRUE(l.start_error.empty());
}

// The phrase file starts with a byte order mark and the help file uses CRLF line ends. Text before
// the first ### header is dropped. Lines starting with # inside a section are skipped, blank lines
// are kept, and a header may carry text after a blank that follows its digits.
TEST(Translation, TranslatedRowWithoutFallback) {
  TempFolder base;
  base.Write("lang/lang.ini", LangIni("use=1\nlang_file=en.ini\ntext_file=en_help.txt\nprefix=EN\nver=13"));
  base.Write("lang/en.ini", "\xEF\xBB\xBF[txt]\n1=Yes\n236=WORK\n251=Availability\n142=Paste\n143=Mark\n");
  base.Write("lang/en_help.txt",
             "free text before any section\r\n###001\r\nline a\r\n# a comment\r\nline b\r\n"
             "###007 title\r\n\r\nseven\r\n###003\r\n");
  TPLX_LANG l(base.path());
  FillPolish(l);  // the Polish row is filled, the lookups read the translation
  EXPECT_TRUE(l.use_translate);
  EXPECT_EQ(l.IDF, 1);
  EXPECT_EQ(l.fraza(236), "WORK");
  EXPECT_EQ(l.fraza(1), "Yes");
  EXPECT_EQ(l.fraza(250), "");  // not in the translation: empty, not "OEE"
  EXPECT_EQ(l.fpl[0][250], "OEE");
  EXPECT_EQ(l.FrazaL("Dostępność^L251"), "Availability");
  EXPECT_EQ(l.text(1), "line a\r\nline b\r\n");
  EXPECT_EQ(l.text(7), "\r\nseven\r\n");
  EXPECT_EQ(l.text(3), "");
  EXPECT_EQ(l.text(2), "");  // the Polish help text 2 is not read
  EXPECT_EQ(l.LangPrefix, "EN");
  EXPECT_EQ(l.read_nr_ver, 13);
  EXPECT_EQ(l.Txts_fileName, base.path() + "lang/en_help.txt");

  // The running version (14) differs from the one read from lang.ini (13), so LangPrefixLong shows
  // both. Once they are equal, only one is shown.
  l.nr_ver = 14;
  l.AfterLoad();
  EXPECT_EQ(l.LangPrefixLong, "  Lang EN  [14/13]");
  // Caption 0 reads translated phrase 142. Captions 5 to 8 add a marker pair to phrase 143.
  EXPECT_EQ(l.memo_menu_captions[0], "Paste");
  EXPECT_EQ(l.memo_menu_captions[5], "Mark ^^");
  EXPECT_EQ(l.memo_menu_captions[6], "Mark ||");
  EXPECT_EQ(l.memo_menu_captions[7], "Mark \"\"");
  EXPECT_EQ(l.memo_menu_captions[8], "Mark {}");
  EXPECT_EQ(l.memo_menu_captions[11], "");  // 100 is not translated
  l.read_nr_ver = 14;
  l.AfterLoad();
  EXPECT_EQ(l.LangPrefixLong, "  Lang EN  [14]");
}

// AfterLoad runs here without FillPolish and no lang folder, yet the Polish captions appear and
// the prefix stays empty.
TEST(Translation, PolishMenuCaptionsAndNoPrefix) {
  TempFolder base;
  TPLX_LANG l(base.path());
  l.nr_ver = 14;
  l.AfterLoad();
  EXPECT_EQ(l.LangPrefixLong, "");
  const std::pair<int, const char*> menu[] = {{0, "wstaw tekst ze schowka"},
                                              {1, "wstaw datę"},
                                              {2, "wstaw datę i czas"},
                                              {3, "wstaw rozdzielacz____"},
                                              {4, ""},
                                              {5, "oznacz zaznaczony tekst znacznikami ^^"},
                                              {9, "wstaw // na początku linii"},
                                              {10, ""},
                                              {11, "Drukuj"},
                                              {12, "do schowka"}};
  for (const auto& [i, c] : menu) EXPECT_EQ(l.memo_menu_captions[static_cast<size_t>(i)], c) << i;
}

// label=1 in [test] prefixes each phrase with its number and a dot, and each help text with its
// number and #. This holds for fraza, FrazaL and the parameter calls alike.
TEST(Translation, LabelSwitchPrefixesNumbers) {
  TempFolder base;
  base.Write("lang/lang.ini", LangIni("use=0", "label=1"));
  TPLX_LANG l(base.path());
  FillPolish(l);
  EXPECT_TRUE(l.add_label);
  EXPECT_EQ(l.fraza(236), "236.PRACA");
  EXPECT_EQ(l.text(1).substr(0, 2), "1#");
  EXPECT_EQ(l.FrazaL("x^L250"), "250.OEE");
  EXPECT_EQ(l.frazaParam(473, "p"), "473.w tym p ponad normę");
}

// savepl=1 makes AfterLoad write every phrase number up to 1000, empty ones included, to
// lang_pl_read_only.ini. It writes the help texts to text_pl_read_only.txt under three-digit ###
// headers with CRLF.
TEST(Translation, SavePlWritesFilesThatReadBackAsATranslation) {
  TempFolder base;
  base.Write("lang/lang.ini", LangIni("use=0", "savepl=1"));
  TPLX_LANG pl(base.path());
  FillPolish(pl);
  pl.nr_ver = 14;
  pl.AfterLoad();
  ASSERT_TRUE(pl.save_error.empty()) << pl.save_error;
  const std::string iniText = ReadFile(base / "lang/lang_pl_read_only.ini");
  EXPECT_NE(iniText.find("236=PRACA"), std::string::npos);
  EXPECT_NE(iniText.find("1000="), std::string::npos);
  const std::string txt = ReadFile(base / "lang/text_pl_read_only.txt");
  EXPECT_EQ(txt.substr(0, 8), "###000\r\n");
  EXPECT_NE(txt.find("###099\r\n"), std::string::npos);

  // the two files serve as a translation and give the Polish texts back
  base.Write("lang/lang.ini",
             LangIni("use=1\nlang_file=lang_pl_read_only.ini\ntext_file=text_pl_read_only.txt\nver=14"));
  // Read back as a translation, the two files give IDF 1. Each help text comes back with a CRLF
  // added after it.
  TPLX_LANG back(base.path());
  ASSERT_TRUE(back.start_error.empty());
  EXPECT_EQ(back.IDF, 1);
  for (int nr = 1; nr <= 1000; ++nr) {
    const std::string& p = pl.fpl[0][static_cast<size_t>(nr)];
    // an INI value loses blanks at its ends (phrases 120 and 263)
    if (!p.empty() && (p.front() == ' ' || p.back() == ' ')) continue;
    EXPECT_EQ(back.fraza(nr), p) << "phrase " << nr;
  }
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(back.text(i), pl.ftxt[0][static_cast<size_t>(i)] + "\r\n") << i;
  EXPECT_EQ(back.text(0), "");
}

// Blocking the write gives a failure path without having to change file permissions.
TEST(Translation, SavePlIntoAFolderThatCannotBeWrittenIsReportedNotRaised) {
  TempFolder base;
  base.Write("lang/lang.ini", LangIni("", "savepl=1"));
  // a folder where the text file should go makes the write fail
  base.Mkdir("lang/text_pl_read_only.txt");
  TPLX_LANG l(base.path());
  // The write failure lands in save_error, naming the file, instead of escaping AfterLoad.
  EXPECT_NO_THROW(l.AfterLoad());
  EXPECT_NE(l.save_error.find("text_pl_read_only.txt"), std::string::npos);
}

// A help-text file that is named but cannot be opened leaves start_error holding its full path.
// plx_init then throws EPLXStartError before any set-up runs, so nr_ver stays 0.
TEST(Translation, MissingHelpTextFileIsAStartErrorNamingIt) {
  TempFolder base;
  base.Write("lang/lang.ini", LangIni("use=1\nlang_file=en.ini\ntext_file=brak.txt"));
  base.Write("lang/en.ini", "[txt]\n236=WORK\n");
  TPLX_LANG l(base.path());
  EXPECT_NE(l.start_error.find(base.path() + "lang/brak.txt"), std::string::npos) << l.start_error;
  TPLXCore core;
  TPMES_PLX mes;
  FormatSettingsGuard formats;
  try {
    mes.plx_init(0, l, core, base.path(), "calc");
    FAIL() << "no start error";
  } catch (const EPLXStartError& e) {
    EXPECT_NE(std::string(e.what()).find("brak.txt"), std::string::npos);
  }
  EXPECT_EQ(l.nr_ver, 0);  // nothing of the set-up ran
}

// Only lines under a [txt] header that is written in full count, whatever its letter case. A key
// there must be a plain number from 0 to 1000.
TEST(Translation, BadPhraseFileKeepsWhatIsReadable) {
  TempFolder base;
  base.Write("lang/lang.ini", LangIni("use=yes\nlang_file=bad.ini\nver=abc"));
  base.Write("lang/bad.ini",
             "garbage line\n=no key\n[txt\n[other]\n5=other section\n[TXT]\n"
             "0=zero\n1001=too big\n-3=negative\nabc=letters\n07=leading zero\n"
             " 8 = eight \n9=a=b\n10=first\n10=second\n11=\xC3\x28\xFF ok\n12=\xE2\x82\n"
             "[txt]\n13=second txt section\n10=third\n");
  TPLX_LANG l(base.path());
  EXPECT_TRUE(l.use_translate);
  // A version that is not a number reads as 0, while use=yes still turns the translation on.
  EXPECT_EQ(l.read_nr_ver, 0);
  EXPECT_EQ(l.fraza(5), "");
  // 07 is not taken as 7, so phrase 7 stays empty.
  EXPECT_EQ(l.fraza(7), "");
  // Blanks around the key and around the value are trimmed.
  EXPECT_EQ(l.fraza(8), "eight");
  // The line splits at its first =, so the rest of the value keeps any further = signs.
  EXPECT_EQ(l.fraza(9), "a=b");
  // A repeated key keeps its first value, even when a later [txt] section gives it again.
  EXPECT_EQ(l.fraza(10), "first");
  EXPECT_EQ(l.fraza(11), "\xEF\xBF\xBD(\xEF\xBF\xBD ok");  // invalid bytes become U+FFFD
  EXPECT_EQ(l.fraza(12), "\xEF\xBF\xBD\xEF\xBF\xBD");
  // A second [txt] section adds to what the first one gave.
  EXPECT_EQ(l.fraza(13), "second txt section");
  EXPECT_EQ(l.fraza(1000), "");
}

TEST(Translation, BadHelpTextFileAndBadLangIni) {
  TempFolder base;
  // Lines before any section and under a malformed [lang header are ignored. In the real [lang]
  // section, use=maybe is not a Boolean.
  base.Write("lang/lang.ini", "use=1\n[lang\nuse=maybe\n[lang]\nuse=maybe\n[test]\nlabel=oui\n");
  {
    TPLX_LANG l(base.path());
    EXPECT_FALSE(l.use_translate);  // not a Boolean: false
    EXPECT_FALSE(l.add_label);
  }
  base.Write("lang/lang.ini", LangIni("use=1\nlang_file=none.ini\ntext_file=h.txt"));
  base.Write("lang/h.txt",
             "###abc\njunk a\n###100\njunk b\n###-01\njunk c\n###\njunk d\n###02\nzwei\xC0\n"
             "###0000002\nnot two\n###005x\njunk e\n");
  TPLX_LANG l(base.path());
  EXPECT_TRUE(l.start_error.empty());
  EXPECT_EQ(l.fraza(236), "");  // no phrase file: every phrase empty
  EXPECT_EQ(l.text(2), "zwei\xEF\xBF\xBD\r\n");
  EXPECT_EQ(l.text(0), "not two\r\n");  // characters 4 to 7 of "###0000002" are "0000"
  for (int i : {1, 3, 5, 99, 100}) EXPECT_EQ(l.text(i), "") << i;
}

// Files of 17 MiB read as empty rather than being parsed. The translation still counts as chosen
// and no start error is set.
TEST(Translation, EnormousFilesReadAsEmpty) {
  TempFolder base;
  base.Write("lang/lang.ini", LangIni("use=1\nlang_file=big.ini\ntext_file=big.txt"));
  std::string big = "[txt]\n236=WORK\n";
  big += std::string(17u * 1024 * 1024, 'x');
  base.Write("lang/big.ini", big);
  base.Write("lang/big.txt", "###001\n" + std::string(17u * 1024 * 1024, 'y'));
  TPLX_LANG l(base.path());
  EXPECT_TRUE(l.use_translate);
  EXPECT_TRUE(l.start_error.empty());
  EXPECT_EQ(l.fraza(236), "");
  EXPECT_EQ(l.text(1), "");
}

TEST(Translation, FifosInPlaceOfTheFilesNeverBlock) {
  // nothing writes into these FIFOs: opening one to read would wait for ever
  TempFolder base;
  base.Mkdir("lang");
  ::mkfifo((base.path() + "lang/lang.ini").c_str(), 0644);
  {
    TPLX_LANG l(base.path());
    // A FIFO in place of lang.ini reads as no settings, so no translation is chosen.
    EXPECT_FALSE(l.use_translate);
  }
  ::unlink((base.path() + "lang/lang.ini").c_str());
  base.Write("lang/lang.ini", LangIni("use=1\nlang_file=en.ini\ntext_file=en.txt"));
  ::mkfifo((base.path() + "lang/en.ini").c_str(), 0644);
  ::mkfifo((base.path() + "lang/en.txt").c_str(), 0644);
  TPLX_LANG l(base.path());
  EXPECT_TRUE(l.use_translate);
  EXPECT_EQ(l.fraza(1), "");  // the phrase file reads as empty
  // a help-text file that is not a regular file cannot be opened
  EXPECT_NE(l.start_error.find(base.path() + "lang/en.txt"), std::string::npos) << l.start_error;
}

// ParsePhraseFile clears the whole row before filling it, so the stale row[0] becomes empty.
// ParseHelpTextFile writes only the texts it finds, so help[100] keeps its value.
TEST(Translation, FilesParsedFromMemoryMayStartWithAByteOrderMark) {
  TPhraseRow row;
  row[0] = "stale";
  ParsePhraseFile("\xEF\xBB\xBF[txt]\r\n1=Tak\r\n", row);
  EXPECT_EQ(row[0], "");
  EXPECT_EQ(row[1], "Tak");
  THelpTextRow help;
  help[100] = "keeps";
  ParseHelpTextFile("\xEF\xBB\xBF###001\r\nraz\r\n", help);
  EXPECT_EQ(help[1], "raz\r\n");
  EXPECT_EQ(help[100], "keeps");
}

// A language folder's lang.ini names files of that folder only; what stands
// in the place of its phrase file is said as it is.
TEST(Translation, ALanguageNamesOnlyFilesOfItsFolderAndSaysWhatIsInTheirPlace) {
  TempFolder base;
  const std::string folder = base.Mkdir("xx");
  base.Write("secret.ini", "[txt]\n1=SECRET\n");
  base.Write("xx/phrases.ini", "[txt]\n1=ONE\n");
  base.Write("xx/texts.txt", "###001\nhelp\n");
  // The base has no lang folder, so fraza(1) here is the text that every refused switch must leave
  // in place.
  TPLX_LANG l(base.path() + "none/");
  const std::string polish = l.fraza(1);
  struct Case {
    std::string lang;
    std::string message;
  };
  const std::string outside = " z lang.ini leży poza folderem języka " + folder;
  // Names that climb out of the folder, an absolute path elsewhere and .. itself are all refused,
  // for the help file as well as the phrase file. The message quotes each name as lang.ini writes
  // it.
  const Case names[] = {
      {"lang_file=../secret.ini\ntext_file=texts.txt", "plik ../secret.ini" + outside},
      {"lang_file=" + base.path() + "secret.ini", "plik " + base.path() + "secret.ini" + outside},
      {"lang_file=phrases.ini\ntext_file=../../etc/passwd", "plik ../../etc/passwd" + outside},
      {"lang_file=..", "plik .." + outside},
  };
  for (const Case& c : names) {
    base.Write("xx/lang.ini", LangIni("use=1\n" + c.lang));
    try {
      l.SelectTranslation(folder);
      ADD_FAILURE() << c.lang << ": taken";
    } catch (const PlxError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(l.fraza(1), polish) << c.lang;  // nothing read from elsewhere
  }

  base.Write("xx/lang.ini", LangIni("use=1\nlang_file=phrases.ini"));
  l.SelectTranslation(folder);
  EXPECT_EQ(l.fraza(1), "ONE");
  const std::string phrases = folder + "phrases.ini";
  std::filesystem::remove(phrases);
  // Runs SelectTranslation and returns its error text, or "taken" when nothing is thrown.
  const auto failure = [&] {
    try {
      l.SelectTranslation(folder);
    } catch (const PlxError& e) {
      return std::string(e.what());
    }
    return std::string("taken");
  };
  // A missing file, a folder and a FIFO in the phrase file's place each get their own message with
  // the full path.
  EXPECT_EQ(failure(), "nie można otworzyć pliku \"" + phrases + "\": nie ma takiego pliku ani folderu");
  std::filesystem::create_directory(phrases);
  EXPECT_EQ(failure(), "nie można odczytać pliku \"" + phrases + "\": to jest folder");
  std::filesystem::remove(phrases);
  ::mkfifo(phrases.c_str(), 0644);
  EXPECT_EQ(failure(), "nie można odczytać pliku \"" + phrases + "\": to nie jest zwykły plik");
  EXPECT_EQ(l.fraza(1), "ONE");  // a failed switch keeps what was there
}
