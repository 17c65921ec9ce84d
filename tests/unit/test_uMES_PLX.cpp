// The MES set-up: phrases and help texts, the data handed to the services,
// the version texts, the start and the engine's shared tools.
#include <gtest/gtest.h>

#include <regex>

#include "core/uPLX_CORE.h"
#include "lib/uPLXL.h"
#include "mes/uMES_Class_Tools.h"
#include "mes/uMES_PLX.h"
#include "tests/support/service_guards.h"
#include "tests/support/test_files.h"

namespace {

// Members are built in declaration order, so root must come before exe, data and tmp, which all
// call root.Mkdir, and exe before lang, which takes it. Pointing XDG_DATA_HOME and TMPDIR into the
// temporary folder keeps the user folder made by init inside the fixture. The guards put the
// format settings and the environment back when the fixture ends.
struct InitFixture {
  FormatSettingsGuard formats;
  TempFolder root;
  std::string exe = root.Mkdir("exe");
  EnvGuard data{"XDG_DATA_HOME", root.Mkdir("data")};
  EnvGuard tmp{"TMPDIR", root.Mkdir("tmp")};
  TPLX_LANG lang{exe};
  TPLXCore core;
  TPMES_PLX mes;
  // the engine's shared tool is made from the shared store: fill it first,
  // whichever test makes the tool
  InitFixture() { LoadMesPhrases(plx_lang()); }
  // Each test can pick the compile number; the default is 0. The fixture's own lang, core and exe
  // are always the ones passed.
  void Init(int32_t cnr = 0) { mes.plx_init(cnr, lang, core, exe, "calc"); }
};

// An entry with a nonzero phrase number shows as "#<number>", and any other entry shows its
// literal text. This lets one expected list mix both kinds of entry.
std::vector<std::string> Texts(const std::vector<TPLX_LDictEntry>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.phrase ? "#" + std::to_string(e.phrase) : e.text);
  return out;
}

}  // namespace

// The separator is set to ',' before init and expected to be '.' afterwards, so init itself sets
// the decimal separator. The machine list has 513 entries, numbered 0 through 512, each matching
// its index.
TEST(MesInit, FillsTheStoreAndStartsTheFramework) {
  InitFixture f;
  FormatSettings().DecimalSeparator = ',';
  f.Init(7);
  EXPECT_EQ(f.mes.compile_nr, 7);
  EXPECT_EQ(f.lang.nr_ver, 14);
  EXPECT_EQ(f.lang.fraza(250), "OEE");
  EXPECT_EQ(f.lang.memo_menu_captions[11], "Drukuj");  // AfterLoad ran
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(f.core.CFG.V.S.AppName, "Zephan OEE MES");
  EXPECT_EQ(f.core.CFG.V.ProgramIDShort, "10.36.7");
  EXPECT_EQ(f.core.CFG.V.S.strona_produktu_name, "Product info");
  EXPECT_EQ(f.core.CFG.V.S.strona_doc_name, "Help");
  EXPECT_TRUE(f.core.CFG.A.network);
  EXPECT_EQ(f.core.CFG.A.path_user_folder, f.root.path() + "data/orvexsoft/zephan_mes_client_pro/");
  EXPECT_TRUE(IsDir(f.core.CFG.A.path_user_folder));
  EXPECT_EQ(f.core.config_info.size(), 9u);
  EXPECT_TRUE(f.core.DB.base_created);
  EXPECT_TRUE(f.core.D.components_registered);
  EXPECT_TRUE(f.core.DB.use_utf8);
  EXPECT_TRUE(f.core.DB.Use_DataBase_Foto);
  EXPECT_EQ(f.core.DB.foto_table, "FOTOG");
  EXPECT_EQ(f.core.DB.foto_file, "foto_base.fdb");
  ASSERT_NE(mes_tool, nullptr);
  ASSERT_NE(mes_machines, nullptr);
  EXPECT_EQ(mes_machines->machines.size(), 513u);
  EXPECT_EQ(mes_machines->machines[512].nr, 512);
}

// The dictionaries are numbered 1 to 10 in list order. Entry 5 has no phrase number, so its name
// is plain text.
TEST(MesInit, DataHandedToTheServices) {
  InitFixture f;
  f.Init();
  const TPLX_DIC& dic = f.core.DIC;
  EXPECT_TRUE(dic.master_edit);
  ASSERT_EQ(dic.dicts.size(), 10u);
  EXPECT_EQ(dic.dicts[0].nr, 1);
  EXPECT_EQ(dic.dicts[0].name, "Dział");
  EXPECT_EQ(dic.dicts[9].nr, 10);
  EXPECT_EQ(dic.dicts[9].name, "Grupa marketów");
  EXPECT_EQ(dic.dicts[5].phrase, 0);

  const TPLX_LDICT& ld = f.core.LD;
  EXPECT_EQ(Texts(ld.List(1)),
            (std::vector<std::string>{"Użytkownik", "Status", "Andon", "Zlecenie", "44444444", "55555555"}));
  const auto l2 = ld.List(2);
  ASSERT_EQ(l2.size(), 8u);
  // The entry keeps its "^L525" suffix as stored. FrazaL turns that stored text into the
  // lower-case word.
  EXPECT_EQ(l2[3].text, "Jakość^L525");
  EXPECT_EQ(f.lang.FrazaL(l2[3].text), "jakość");
  EXPECT_EQ(Texts(ld.List(6)), (std::vector<std::string>{"#630", "#200", "#504", "#505", "#634", "#635", "#636"}));
  // 289 has no Polish text, so its entry is the blank and "malejąco"
  EXPECT_EQ(Texts(ld.List(8)),
            (std::vector<std::string>{"#630", "#634", "#635", "Braki malejąco", "czas awarii malejąco", " malejąco",
                                      "Czas nieoznaczony malejąco"}));
  EXPECT_EQ(Texts(ld.List(9)), (std::vector<std::string>{"#575", "#576", "#577"}));
  // Dictionary 5 gets no entries at all, rather than a default list.
  EXPECT_TRUE(ld.List(5).empty());

  const TPLX_USR& usr = f.core.USR;
  EXPECT_EQ(usr.profiles, (std::vector<std::string>{"Administrator", "Pracownik UR", "Opeartor", "Lider", "Planista"}));
  EXPECT_EQ(usr.wydzial_dic, 1);
  ASSERT_EQ(usr.rights.size(), 22u);
  EXPECT_EQ(usr.rights[2].name, "operacje seryjne ");
  EXPECT_EQ(usr.rights[2].prefix, "srstatus");
  EXPECT_EQ(usr.rights[4].prefix, "");
  EXPECT_EQ(usr.rights[21].prefix, "ptaskg");
  // Every right starts with its flag cleared.
  for (const auto& r : usr.rights) EXPECT_FALSE(r.flag);
}

TEST(MesInit, TheSharedToolReadsTheFilledStore) {
  // the program's own road: the shared objects; started in a fixture folder
  InitFixture f;
  // The shared singletons are used instead of the fixture's objects. Only the executable folder
  // comes from the fixture.
  pmes_plx().plx_init(0, plx_lang(), plx_core(), f.exe, "calc");
  ASSERT_NE(mes_tool, nullptr);
  EXPECT_EQ(mes_tool->Status->names[slotPRACA], "PRACA");
  EXPECT_EQ(mes_tool->Status->prefix[slotAW], "AW");
  EXPECT_EQ(mes_tool->fraza(253), "Jakość");
  EXPECT_EQ(plx_core().LANG.frazaFCH(251), "D");
}

TEST(MesInit, HelpTextsAreNumberedIndentedLines) {
  InitFixture f;
  f.Init();
  // help text -> number of numbered lines it holds
  const std::pair<int, int> lines[] = {{1, 12}, {2, 7}, {3, 9}, {4, 7}, {5, 3}, {6, 4}, {7, 5}, {8, 6}, {9, 15}};
  const std::regex numbered("(^|<br>)(\\d+)<ind x=\"20\">");
  for (const auto& [nr, count] : lines) {
    const std::string t = f.lang.text(nr);
    int n = 0, last = 0;
    for (auto it = std::sregex_iterator(t.begin(), t.end(), numbered); it != std::sregex_iterator(); ++it) {
      const int k = std::stoi((*it)[2]);
      EXPECT_EQ(k, last + 1) << "help text " << nr;
      last = k;
      ++n;
    }
    EXPECT_EQ(n, count) << "help text " << nr << ": " << t;
  }
  // Numbers outside 1 to 9 give an empty text, not an error.
  EXPECT_EQ(f.lang.text(0), "");
  EXPECT_EQ(f.lang.text(10), "");
  EXPECT_NE(f.lang.text(1).find("<b>PP</b><ind x=\"50\">Postój planowany<br>"), std::string::npos);
  EXPECT_NE(f.lang.text(3).find("Ikony informacyjne nadzorcy"), std::string::npos);
  EXPECT_NE(f.lang.text(4).find("Filtr powiadomień"), std::string::npos);
  for (const char* s : {"DPM", "DPT", "DasM", "DasM%", "ACT EWT", "ACT WKT", "ACT WPS", "ACT ALL", "CTR", "AP EWT",
                        "AP WKT", "AP WPS", "AP ALL", "kWh/kg", "kWh/PT"})
    EXPECT_NE(f.lang.text(9).find(std::string("<b>") + s + "</b><ind x=\"90\">"), std::string::npos) << s;
}

TEST(MesInit, StartErrorOfTheTranslationStopsIt) {
  InitFixture f;
  f.lang.start_error = "Nie można otworzyć pliku: /x/lang/pomoc.txt";
  EXPECT_THROW(f.Init(), EPLXStartError);
  // No config info is recorded, so the start error is raised before the configuration is filled.
  EXPECT_EQ(f.core.config_info.size(), 0u);
}

TEST(MesInit, ProgramKindSelectsTheVersion) {
  InitFixture f;
  mes_program_kind = 1;
  f.Init();
  // The global kind is reset right after init, before the checks, so later tests start with kind
  // 0.
  mes_program_kind = 0;
  EXPECT_EQ(f.core.CFG.V.S.AppName, "Zephan OEE MES Station");
  EXPECT_EQ(f.core.CFG.S.path_user_folder, "");
  // Kind 1 has no user path, so the user folder falls back to the executable's folder.
  EXPECT_EQ(f.core.CFG.A.path_user_folder, f.exe);  // no user path: beside the executable
}

TEST(MesInit, RemoveFor) {
  const std::pair<const char*, const char*> cases[] = {
      {"Raport dla maszyny", "Raport  maszyny"},
      {"Report FOR line", "Report  line"},
      {"DLAformat", "mat"},  // "dla" first, then "for"
      {"", ""},
  };
  // Both words are matched in any case and only the word is cut, so its spaces stay. For
  // "DLAformat", removing "DLA" leaves "format", and removing "for" then leaves "mat".
  for (const auto& [in, out] : cases) EXPECT_EQ(TPMES_PLX::_removefor(in), out) << in;
}

TEST(MesInit, AfterConfigReadsTheStateNamesOfATranslation) {
  TempFolder base;
  base.Write("lang/lang.ini", "[lang]\nuse=1\nlang_file=t.ini\nsted_file=sted.ini\n");
  base.Write("lang/t.ini", "[txt]\n249=OEE Q\n");
  base.Write("lang/sted.ini", "[state]\nid1=Run\nid200=Last\nid201=no\n[defect]\nid3=Scratch\n");
  TPLX_LANG l(base.path());
  LoadMesPhrases(l);
  TPMES_PLX mes;
  // With false, the state and defect names come from the sted file by their id numbers. An id that
  // is not listed, such as 2, gives an empty name.
  TMesCatalogueNames names = mes.plx_after_config(false, l);
  EXPECT_EQ(l.fraza(249), "OEE Q");
  EXPECT_EQ(names.state[1], "Run");
  EXPECT_EQ(names.state[200], "Last");
  EXPECT_EQ(names.state[2], "");
  EXPECT_EQ(names.defect[3], "Scratch");
  // With true, phrases 249 and 253 both become "CPK", and the Polish table fpl[0] carries the same
  // change.
  names = mes.plx_after_config(true, l);
  EXPECT_EQ(l.fraza(249), "CPK");
  EXPECT_EQ(l.fraza(253), "CPK");
  EXPECT_EQ(l.fpl[0][253], "CPK");
}
