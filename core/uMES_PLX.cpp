/*
 * Sets up the MES side of the framework. pmes_plx hands out one shared TPMES_PLX. plx_init stores
 * the compile number, writes the MES phrases into the shared phrase store, sets that store's
 * version number and calls AfterLoad, starts the shared core fully and creates the shared mes_tool
 * if none exists. LoadMesPhrases also works on any store on its own, apart from plx_init.
 */
#include "uMES_PLX.h"

#include "../mes/uMES_Class_Tools.h"
#include "uPLX_CORE.h"
#include "uPLX_Lang.h"

TPMES_PLX& pmes_plx() {
  // Created on the first call and never deleted, so the returned reference stays valid until the
  // process ends; C++ runs this initialisation of a function-local static only once, even with
  // threads.
  static TPMES_PLX* p = new TPMES_PLX();
  return *p;
}

void TPMES_PLX::plx_init(int32_t cnr) {
  compile_nr = cnr;
  // The phrases go in before AfterLoad runs, so AfterLoad sees a store that already holds the MES
  // rows.
  LoadMesPhrases(plx_lang());
  plx_lang().nr_ver = 14;
  plx_lang().AfterLoad();
  plx_core().Start(true);
  // An existing tool is kept, so a second call never replaces it; a caller that wants a fresh one
  // deletes it and sets mes_tool to null first.
  if (!mes_tool) mes_tool = new TMesTool();
}

void LoadMesPhrases(TPLX_LANG& lang) {
  struct P {
    int nr;
    const char* text;
  };
  // The numbers are phrase indexes with gaps, such as 238-243; an index not listed keeps whatever
  // row 0 held before.
  static const P kMes[] = {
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
      {236, "PRACA"},
      {237, "awarii"},
      {244, "Cavity"},
      {245, "CV"},
      {246, "TEEP"},
      {247, "OEE D"},
      {248, "OEE W"},
      {249, "OEE J"},
      {250, "OEE"},
      {251, "Dostępność"},
      {252, "Wykorzystanie"},
      {253, "Jakość"},
      {256, "jest stratą"},
      {257, "nie jest stratą"},
      {258, "całkowity czas produkcji dla którego prowadzone są obliczenia"},
      {260, "Tz"},
      {261, "czas zamówiony"},
      {262, "Tpp"},
      {263, "czas postojów planowanych "},
      {264, "Tpm"},
      {265, "czas konserwacji"},
      {266, "Tpnp"},
      {267, "czas postoju nie planowanego"},
      {268, "Taw"},
      {269, "czas awarii"},
      {270, "Tpz"},
      {271, "czas przezbrajania"},
      {272, "Tpzn"},
      {273, "normatywny czas przezbrajania"},
      {274, "Tpzpn"},
      {275, "ponadnoramtywny czas przezbrajania"},
      {276, "Tus"},
      {277, "czas ustawiania"},
      {278, "Tusn"},
      {279, "normatywny czas ustawiania"},
      {280, "Tuspn"},
      {281, "ponadnoramtywny czas ustawiania"},
      {282, "Top"},
      {283, "Czas operacyjny"},
      {284, "Td"},
      {285, "Czas dostępny"},
      {286, "Tw"},
      {287, "Czas wykorzystany"},
      {288, "Tep"},
      {292, "Produkt brutto"},
      {294, "Rezerwa (Tz - Top)"},
      {295, "Strata (Top - Td)"},
      {296, "Strata (Td - Tw)"},
      {297, "Strata"},
      {298, "MTTR"},
      {299, "MTBF"},
      {300, "Przezbrojenie nie jest stratą"},
      {301, "Przezbrojenie jest stratą"},
      {303, "Ustawianie nie jest stratą"},
      {304, "Ustawianie jest stratą"},
      {315, "Braki"},
      {477, "Przezbrajanie jest stratą powyżej czasu TPZ"},
      {478, "Przezbrajanie jest stratą powyżej czasu z definicji zlecenia"},
      {479, "Ustawianie jest stratą powyżej czasu TPZ"},
      {480, "Ustawianie jest stratą powyżej czasu z definicji zlecenia"},
  };
  auto& row = lang.fpl[0];
  // Each entry is written at its own index in row 0, so a repeated call writes the same texts
  // again and leaves the same result.
  for (const P& p : kMes) row[static_cast<size_t>(p.nr)] = p.text;
}
