/*
 * Prepares the MES program on top of the framework core. plx_init checks the translation, loads
 * the MES phrases into language row 0 and then builds the help texts from them, and registers
 * dictionaries, list dictionaries, user profiles and rights. It then sets the database switches
 * and the configuration of the program kind, starts the core, and creates the tool object and the
 * machine table if they do not exist yet. The version-set methods fill the core's version record
 * for each program kind. plx_after_config runs after the configuration: it can replace two phrases
 * and reads the state and defect names from a translation file.
 */
#include "mes/uMES_PLX.h"

#include <filesystem>

#include "core/uPLX_CORE.h"
#include "core/uPLX_Lang.h"
#include "lib/PlxIniFile.h"
#include "lib/uPLXL.h"
#include "mes/uMES_Class_Tools.h"
#include "mes/uMES_Phrases.h"

// Stays null until the first plx_init creates the table; later calls keep the table that already
// exists.
TMesMachines* mes_machines = nullptr;

// The instance is created on the first call and never deleted, so it is not destroyed when the
// program exits; C++ makes the one-time initialisation of this local static thread-safe.
TPMES_PLX& pmes_plx() {
  static TPMES_PLX* p = new TPMES_PLX();
  return *p;
}

// Passes the global language store, core, application folder and executable name to the overload
// that does the work.
void TPMES_PLX::plx_init(int32_t cnr) { plx_init(cnr, plx_lang(), plx_core(), AppFolder(), ExeFileNameNoExt()); }

void TPMES_PLX::plx_init(int32_t cnr, TPLX_LANG& lang, TPLXCore& core, const std::string& exeFolder,
                         const std::string& exeNameNoExt) {
  // a translation that could not be read ends the start before anything is set up
  if (!lang.start_error.empty()) throw EPLXStartError(lang.start_error);

  // The program's build number.
  compile_nr = cnr;

  // MES phrases and help texts.
  LoadMesPhrases(lang);
  // Help texts must be built after LoadMesPhrases, because they copy phrases from row 0 while they
  // are being built. A phrase changed later does not reach a help text that has already been
  // built.
  LoadMesHelpTexts(lang);

  // The phrase version the program expects; the store then sets its language
  // caption and menu captions and, when asked, writes the files for translators.
  lang.nr_ver = 14;
  lang.AfterLoad();

  // Dictionaries.
  TPLX_DIC& dic = core.DIC;
  dic.master_edit = true;
  static const char* const kDicts[] = {"Dział",
                                       "Index narzędzi",
                                       "Grupa narzędzi",
                                       "Grupa produktów",
                                       "Index produktów",
                                       "Formalne potwierdzenie zlecenia",
                                       "Grupa narzędzi eksploatacyjnych",
                                       "Index narzędzi eksploatacyjnych",
                                       "Grupa plików",
                                       "Grupa marketów"};
  // Dictionaries are numbered from 1, so kDicts[0] becomes dictionary 1. The count 10 is tied to
  // the length of kDicts and must change with it.
  for (int i = 0; i < 10; ++i) dic.SetDict(i + 1, kDicts[i]);

  // List dictionaries.
  TPLX_LDICT& ld = core.LD;
  // Add takes the text as given, and AddL takes a phrase number. This code fills lists 1 to 4 and
  // 6 to 9; list 5 gets no items here.
  for (const char* t : {"Użytkownik", "Status", "Andon", "Zlecenie", "44444444", "55555555"}) ld.Add(1, t);
  for (const char* t : {"Produkcja / Maszyna^L369", "Awarie / Postoje^L370", "Logistyka^L526", "Jakość^L525",
                        "Produkt / Technologia^L371", "Bezpieczeństwo^L372", "Pracownicy^L373", "Inne^L417"})
    ld.Add(2, t);
  for (int nr : {536, 537, 538, 539}) ld.AddL(3, nr);
  for (const char* t : {"Widoczny", "Ukryty", "Archiwalny"}) ld.Add(4, t);
  for (int nr : {630, 200, 504, 505, 634, 635, 636}) ld.AddL(6, nr);
  for (int nr : {646, 647, 648, 649, 650, 651}) ld.AddL(7, nr);
  for (int nr : {630, 634, 635}) ld.AddL(8, nr);
  // These four list 8 items come after the three phrase items above. Each joins phrase nr, a space
  // and phrase 404, and the text is fixed now from the language that is loaded at this moment.
  for (int nr : {315, 269, 289, 218}) ld.Add(8, lang.fraza(nr) + " " + lang.fraza(404));
  for (int nr : {575, 576, 577}) ld.AddL(9, nr);

  // User profiles.
  TPLX_USR& usr = core.USR;
  // Profiles are added in this order. wydzial_dic = 1 points at dictionary 1, the first name set
  // above.
  for (const char* p : {"Administrator", "Pracownik UR", "Opeartor", "Lider", "Planista"}) usr.AddProfil(p);
  usr.wydzial_dic = 1;

  // User rights.
  static const char* const kRights[][2] = {
      {"ustawienia lokalne klienta", "cklient"},
      {"zmiana statusu", "status"},
      {"operacje seryjne ", "srstatus"},
      {"komentarze", "comment"},
      {"rezerwa", ""},
      {"przejęcie maszyny jako operator", "asop"},
      {"przejęcie maszyny do naprawy", "asur"},
      {"przejęcie maszyny do przezbrajania", "assetup"},
      {"edycja kartotek", "setorder"},
      {"zmiana zlecenia", "task"},
      {"rezerwa", ""},
      {"potwierdzenie gotowości zlecenia", "oktask"},
      {"rezerwa", ""},
      {"dodawanie braków / produktu", "braki"},
      {"korekta braków / produktu", "kbraki"},
      {"wezwanie andon", "andon"},
      {"odwołanie wezwania andon", "randon"},
      {"market - aktualizacja", "market"},
      {"zmiana parametrów - zamówienie", "ptaskz"},
      {"zmiana parametrów - krotność", "ptaskk"},
      {"zmiana parametrów - czas cyklu", "ptaskc"},
      {"zmiana parametrów - gramatura", "ptaskg"},
  };
  // Each row gives a description and a key, and every right is added with false. Rows with an
  // empty key still take their place in the order, so removing one would shift the position of
  // every right after it.
  for (const auto& r : kRights) usr.AddUP(r[0], r[1], false);

  // Database switches.
  core.DB.use_utf8 = true;
  // The photo table name and file name only matter with Use_DataBase_Foto set to true.
  core.DB.Use_DataBase_Foto = true;
  core.DB.foto_table = "FOTOG";
  core.DB.foto_file = "foto_base.fdb";

  // The configuration of the program kind.
  if (mes_program_kind == 0 || mes_program_kind == 2)
    ClientVersionSet(core);
  else if (mes_program_kind == 1)
    StationVersionSet(core);

  // Start the framework core.
  core.Start(true, exeFolder, exeNameNoExt);

  // The MES tool object.
  if (!mes_tool) mes_tool = new TMesTool();

  // Machine tables: plain records; pictures are made when first drawn.
  if (!mes_machines) {
    // Every record's nr equals its index, and group.count is kept equal to the vector size. A
    // change to the table size must update all three numbers together.
    mes_machines = new TMesMachines();
    mes_machines->machines.resize(513);
    for (int32_t i = 0; i < 513; ++i) mes_machines->machines[static_cast<size_t>(i)].nr = i;
    mes_machines->group.count = 513;
  }
}

// These three overloads call the core-taking versions with the global core.
void TPMES_PLX::ClientVersionSet() { ClientVersionSet(plx_core()); }
void TPMES_PLX::StationVersionSet() { StationVersionSet(plx_core()); }
void TPMES_PLX::ConstructorVersionSet() { ConstructorVersionSet(plx_core()); }

// Only the client kind fills the site names, links and splash text, and only it passes a non-empty
// environment path to SetAppEnv. All three kinds pass compile_nr, so plx_init must have stored it
// before these methods run.
void TPMES_PLX::ClientVersionSet(TPLXCore& core) {
  TappVersion& V = core.CFG.V;
  V.SetVer("Zephan OEE MES", 10, 36, compile_nr);
  V.S.strona_produktu_name = "Product info";
  V.S.strona_doc_name = "Help";
  V.S.strona_produktu = "https://orvexsoft.example/zephan-oee";
  V.S.strona_doc = "https://orvexsoft.example/zephan-oee/pomoc";
  V.S.splash_info = "Orvexsoft - systemy dla produkcji";
  V.SetAppEnv("orvexsoft/zephan_mes_client_pro/", true);
}

// The station kind sets only its version and an empty environment path.
void TPMES_PLX::StationVersionSet(TPLXCore& core) {
  TappVersion& V = core.CFG.V;
  V.SetVer("Zephan OEE MES Station", 10, 36, compile_nr);
  V.SetAppEnv("", true);
}

void TPMES_PLX::ConstructorVersionSet(TPLXCore& core) {
  TappVersion& V = core.CFG.V;
  V.SetVer("Zephan OEE MES Constructor", 10, 36, compile_nr);
  V.SetAppEnv("", true);
}

// Removes "dla" and "for" wherever they appear, even inside words, and leaves the spaces around
// them in place. For example, "Tools for line" becomes "Tools  line", and "format" becomes "mat".
std::string TPMES_PLX::_removefor(const std::string& s) {
  return mystr.MyStringReplace(mystr.MyStringReplace(s, "dla", ""), "for", "");
}

TMesCatalogueNames TPMES_PLX::plx_after_config(bool use_cpk) { return plx_after_config(use_cpk, plx_lang()); }

TMesCatalogueNames TPMES_PLX::plx_after_config(bool use_cpk, TPLX_LANG& lang) {
  // With use_cpk true, phrases 249 and 253 are set to "CPK" in row 0 and in row lang.IDF. When IDF
  // is 0, the same row is written twice.
  if (use_cpk) {
    for (size_t row : {size_t{0}, static_cast<size_t>(lang.IDF)}) {
      lang.fpl[row][249] = "CPK";
      lang.fpl[row][253] = "CPK";
    }
  }
  TMesCatalogueNames names;
  // The names are read only when translation is on, a language configuration exists and it names a
  // file. In every other case, all the names keep their default-constructed values.
  if (lang.use_translate && lang.lcfg) {
    const std::string f = lang.lcfg->ReadString("lang", "sted_file", "");
    if (!f.empty()) {
      // The path is lang_path joined directly to the file name, so lang_path must already end with
      // a separator.
      TMemIniFile sted(lang.lang_path + f);
      // Only indices 1 to 200 are filled, and index 0 is never written, so state and defect need
      // at least 201 entries. A key missing from the file gives an empty string.
      for (int n = 1; n <= 200; ++n) {
        names.state[static_cast<size_t>(n)] = sted.ReadString("state", "id" + std::to_string(n), "");
        names.defect[static_cast<size_t>(n)] = sted.ReadString("defect", "id" + std::to_string(n), "");
      }
    }
  }
  return names;
}

// ---------------------------------------------------------------------------
// MES phrases (200-963). Numbers without a text here are empty, among them
// 206-209, 341, 584, 614-616 and 862-869 on purpose.

void LoadMesPhrases(TPLX_LANG& lang) {
  // One entry of the table: the phrase number and its text.
  struct P {
    int nr;
    const char* text;
  };
  using namespace mes_fraza;
  // Numbers appear here as literals and as mes_fraza constants. The entries are assigned in order,
  // so if a constant has the same value as another entry, the later entry silently replaces the
  // earlier one.
  static const P kMes[] = {
      // status words
      {200, "Status"},
      {201, "Status rozszerzony"},
      {202, "Zmienić status"},
      {203, "Status bazowy"},
      {204, "Wskaźniki"},
      {205, "Status R"},
      // machine states, their prefixes and the work group
      {210, "Postój planowany"},
      {211, "Konserwacja"},
      {212, "Przezbrajanie"},
      {213, "Ustawianie"},
      {214, "Postój nieplanowany"},
      {215, "Awaria"},
      {216, "Efektywna praca"},
      {217, "Mikro postoje"},
      {218, "Czas nieoznaczony"},
      {219, "Przerwa techn. 1"},
      {220, "Przerwa techn. 2"},
      {221, "Przezbrajanie ponadnormatywne"},
      {222, "Ustawianie ponadnormatywne"},
      {223, "PP"},
      {224, "PM"},
      {225, "PZ"},
      {226, "US"},
      {227, "PN"},
      {228, "AW"},
      {229, "Ep"},
      {230, "Mp"},
      {231, "Nz"},
      {232, "Pt1"},
      {233, "Pt2"},
      {234, "PZpn"},
      {235, "USpn"},
      {Praca, "PRACA"},
      {Awarii, "awarii"},
      // OEE vocabulary
      {244, "Cavity"},
      {245, "CV"},
      {246, "TEEP"},
      {247, "OEE D"},
      {248, "OEE W"},
      {249, "OEE J"},
      {250, "OEE"},
      {Dostepnosc, "Dostępność"},
      {Wykorzystanie, "Wykorzystanie"},
      {Jakosc, "Jakość"},
      {JestStrata, "jest stratą"},
      {NieJestStrata, "nie jest stratą"},
      {CalkowityCzas, "całkowity czas produkcji dla którego prowadzone są obliczenia"},
      {Tz, "Tz"},
      {TzOpis, "czas zamówiony"},
      {Tpp, "Tpp"},
      {TppOpis, "czas postojów planowanych "},
      {Tpm, "Tpm"},
      {TpmOpis, "czas konserwacji"},
      {Tpnp, "Tpnp"},
      {TpnpOpis, "czas postoju nie planowanego"},
      {Taw, "Taw"},
      {TawOpis, "czas awarii"},
      {Tpz, "Tpz"},
      {TpzOpis, "czas przezbrajania"},
      {Tpzn, "Tpzn"},
      {TpznOpis, "normatywny czas przezbrajania"},
      {Tpzpn, "Tpzpn"},
      {TpzpnOpis, "ponadnoramtywny czas przezbrajania"},
      {Tus, "Tus"},
      {TusOpis, "czas ustawiania"},
      {Tusn, "Tusn"},
      {TusnOpis, "normatywny czas ustawiania"},
      {Tuspn, "Tuspn"},
      {TuspnOpis, "ponadnoramtywny czas ustawiania"},
      {Top, "Top"},
      {TopOpis, "Czas operacyjny"},
      {Td, "Td"},
      {TdOpis, "Czas dostępny"},
      {Tw, "Tw"},
      {TwOpis, "Czas wykorzystany"},
      {Tep, "Tep"},
      {ProduktBrutto, "Produkt brutto"},
      {Rezerwa, "Rezerwa (Tz - Top)"},
      {StrataTopTd, "Strata (Top - Td)"},
      {StrataTdTw, "Strata (Td - Tw)"},
      {Strata, "Strata"},
      {298, "MTTR"},
      {299, "MTBF"},
      {PrzezbrajanieNieStrata, "Przezbrojenie nie jest stratą"},
      {PrzezbrajanieStrata, "Przezbrojenie jest stratą"},
      {UstawianieNieStrata, "Ustawianie nie jest stratą"},
      {UstawianieStrata, "Ustawianie jest stratą"},
      // analysis and correction words
      {Braki, "Braki"},
      // order words
      {404, "malejąco"},
      // order and product parameters
      {468, "OCC"},
      {473, "w tym &&1 ponad normę"},
      // loss classification with the TPZ time and the order definition
      {PrzezbrajanieStrataPonadTPZ, "Przezbrajanie jest stratą powyżej czasu TPZ"},
      {PrzezbrajanieStrataPonadZlecenie, "Przezbrajanie jest stratą powyżej czasu z definicji zlecenia"},
      {UstawianieStrataPonadTPZ, "Ustawianie jest stratą powyżej czasu TPZ"},
      {UstawianieStrataPonadZlecenie, "Ustawianie jest stratą powyżej czasu z definicji zlecenia"},
      // notifications and filters
      {525, "jakość"},
      // analysis formulas
      {630, "------"},
  };
  // Only row 0 is written; the other language rows are left as they are. The row must be long
  // enough for the largest number in the table.
  auto& row = lang.fpl[0];
  for (const P& p : kMes) row[static_cast<size_t>(p.nr)] = p.text;
}

// ---------------------------------------------------------------------------
// Help texts 1-9: HTML fragments of numbered lines, the symbol or name after
// the indent 20 and the description after the indent 50 (or 90).

namespace {

// Builds one numbered help line. For example, Line(3, "X", "Y") gives 3<ind x="20">X<ind
// x="50">Y<br>, and an empty b leaves out the second indent and its text.
std::string Line(int n, const std::string& a, const std::string& b, int ind2 = 50) {
  std::string s = std::to_string(n) + "<ind x=\"20\">" + a;
  if (!b.empty()) s += "<ind x=\"" + std::to_string(ind2) + "\">" + b;
  return s + "<br>";
}

std::string Title(const std::string& t) { return "<b>" + t + "</b><br>"; }

}  // namespace

void LoadMesHelpTexts(TPLX_LANG& lang) {
  // P refers to row 0, so each phrase is copied at the moment its help text is built. T holds help
  // texts 1 to 9.
  const auto& P = lang.fpl[0];
  auto ph = [&](int nr) -> const std::string& { return P[static_cast<size_t>(nr)]; };
  auto bold = [](const std::string& s) { return "<b>" + s + "</b>"; };
  auto& T = lang.ftxt[0];

  // Help text 1: legend of the machine states: statuses 1-7, then the automatic parts of WORK
  {
    std::string t = Title("Legenda stanów maszyny");
    // Symbol 223+i is paired with state name 210+i for i from 0 to 6; for example, i = 5 pairs 228
    // "AW" with 215 "Awaria". The two runs in the phrase table must stay in the same order for
    // these pairs to match.
    for (int i = 0; i < 7; ++i) t += Line(i + 1, bold(ph(223 + i)), ph(210 + i));
    t += "<br>" + Title(ph(236) + " - części ustalane automatycznie");
    t += Line(8, bold(ph(230)), ph(217));
    t += Line(9, bold(ph(231)), ph(218));
    t += Line(10, bold(ph(232)), ph(219));
    t += Line(11, bold(ph(233)), ph(220));
    t += Line(12, bold(ph(234) + " / " + ph(235)), ph(221) + " / " + ph(222));
    T[1] = t;
  }
  // Help text 2: machine state indicator
  {
    std::string t = Title("Wskaźnik stanu maszyny");
    t += Line(1, bold(ph(229)), ph(216) + " - maszyna pracuje");
    t += Line(2, bold(ph(223)), ph(210));
    t += Line(3, bold(ph(227)), ph(214) + " - operator nie podał przyczyny");
    t += Line(4, bold(ph(228)), ph(215) + " - maszyna czeka na naprawę");
    t += Line(5, bold(ph(225)), ph(212));
    t += Line(6, bold(ph(226)), ph(213));
    t += Line(7, bold(ph(224)), ph(211));
    T[2] = t;
  }
  // Help text 3: supervisor information icons
  {
    std::string t = Title("Ikony informacyjne nadzorcy");
    static const char* const kIcons[] = {
        "wezwanie andon czeka na obsługę", "maszyna przejęta do naprawy", "maszyna przejęta do przezbrajania",
        "operator zalogowany na maszynie", "nowy komentarz do zdarzenia", "zgłoszone braki",
        "zlecenie bliskie zakończenia",    "zlecenie nie potwierdzone",   "przekroczony czas awarii",
    };
    // With an empty description, each icon line holds only its number and its text.
    for (int i = 0; i < 9; ++i) t += Line(i + 1, kIcons[i], "");
    T[3] = t;
  }
  // Help text 4: notification filter: the categories of the notification list
  {
    std::string t = Title("Filtr powiadomień");
    static const char* const kCat[] = {"Produkcja / Maszyna",   "Awarie / Postoje", "Logistyka", "Jakość",
                                       "Produkt / Technologia", "Bezpieczeństwo",   "Pracownicy"};
    for (int i = 0; i < 7; ++i) t += Line(i + 1, kCat[i], "");
    // This closing sentence is added without Line, so it has no number and no indent.
    t += "zaznaczone kategorie są pokazywane na liście powiadomień<br>";
    T[4] = t;
  }
  // Help text 5: time range switch
  {
    std::string t = Title("Przełącznik - zakres czasu");
    // Help texts 5, 6 and 9 pass an indent of 90 instead of 50, because their symbol column is
    // wider.
    t += Line(1, bold(ph(28)), "od początku bieżącej doby do teraz", 90);
    t += Line(2, bold(ph(48)), "cała poprzednia doba", 90);
    t += Line(3, bold(ph(169)), ph(68) + " - " + ph(69) + ": czas wybrany w selektorze", 90);
    T[5] = t;
  }
  // Help text 6: time selector
  {
    std::string t = Title("Selektor czasu");
    t += Line(1, bold(ph(29)), "wybór jednej doby z kalendarza", 90);
    t += Line(2, bold(ph(68)), "początek zakresu (" + ph(22) + ", " + ph(21) + ")", 90);
    t += Line(3, bold(ph(69)), "koniec zakresu (" + ph(22) + ", " + ph(21) + ")", 90);
    t += Line(4, bold(ph(28) + " / " + ph(48)), "szybki wybór bieżącej lub poprzedniej doby", 90);
    T[6] = t;
  }
  // Help text 7: hourly bar legend
  {
    std::string t = Title("Legenda paska godzinowego");
    t += Line(1, "słupek", "jedna godzina zmiany; długość odcinka to czas stanu w tej godzinie");
    t += Line(2, bold(ph(229)), ph(216));
    t += Line(3, bold(ph(227) + ", " + ph(228)), ph(214) + ", " + ph(215));
    t += Line(4, bold(ph(225) + ", " + ph(226)), ph(212) + ", " + ph(213));
    t += Line(5, bold(ph(231)), ph(218));
    T[7] = t;
  }
  // Help text 8: chart legend of states and events
  {
    std::string t = Title("Legenda wykresu stanów i zdarzeń");
    t += Line(1, "pasek kolorowy", "stan maszyny (kolor jak we wskaźniku stanu)");
    t += Line(2, bold(ph(136)), "początek pracy maszyny");
    t += Line(3, bold(ph(137)), "zatrzymanie maszyny");
    t += Line(4, bold(ph(140)), "wznowienie po postoju");
    t += Line(5, bold(ph(315)), "zgłoszenie braków");
    t += Line(6, bold("Andon"), "wezwanie pomocy");
    T[8] = t;
  }
  // Help text 9: scrap, cycle-time, output and energy indicators
  {
    std::string t = Title("Wskaźniki braków, cyklu, wydajności i energii");
    static const char* const kInd[][2] = {
        {"DPM", "braki na milion sztuk"},
        {"DPT", "braki na tysiąc sztuk"},
        {"DasM", "braki wagowo (kg)"},
        {"DasM%", "braki wagowo w procentach produkcji"},
        {"ACT EWT", "rzeczywisty czas cyklu w czasie efektywnej pracy"},
        {"ACT WKT", "rzeczywisty czas cyklu w czasie wykorzystanym"},
        {"ACT WPS", "rzeczywisty czas cyklu w czasie pracy z postojami"},
        {"ACT ALL", "rzeczywisty czas cyklu w całym czasie"},
        {"CTR", "stosunek rzeczywistego czasu cyklu do normatywnego"},
        {"AP EWT", "wydajność (sztuk na godzinę) w czasie efektywnej pracy"},
        {"AP WKT", "wydajność w czasie wykorzystanym"},
        {"AP WPS", "wydajność w czasie pracy z postojami"},
        {"AP ALL", "wydajność w całym czasie"},
        {"kWh/kg", "zużycie energii na kilogram produktu"},
        {"kWh/PT", "zużycie energii na sztukę produktu"},
    };
    // n starts at 1 and goes up by one for each row, so the numbers follow the order of kInd.
    int n = 1;
    for (const auto& r : kInd) t += Line(n++, bold(r[0]), r[1], 90);
    T[9] = t;
  }
}
