#include "mes/uMES_Class_Tools.h"

#include "core/uPLX_Lang.h"
#include "lib/uPLXL.h"
#include "mes/uMES_Phrases.h"

TMesTool* mes_tool = nullptr;

// ---------------------------------------------------------------------------
// TStatusClassTool

TStatusClassTool::TStatusClassTool() {
  const TPLX_LANG& lang = plx_lang();
  for (int i = slotPP; i <= slotUSpn; ++i) {
    names[static_cast<size_t>(i)] = lang.fraza(mes_fraza::StateName + i);
    prefix[static_cast<size_t>(i)] = lang.fraza(mes_fraza::StatePrefix + i);
  }
  names[slotPRACA] = lang.fraza(mes_fraza::Praca);
  colors = {0xC0C0C0, 0x2575FF, 0xFF6600, 0xF900F9, 0x808000, 0x0000FF, 0x1DE6B5,
            0x00FFFF, 0xFFFFFF, 0xCACAFF, 0xEFEFEF, 0xBF4D00, 0x9F009F, 0x00B700};
  bgcolors = {0xD8D8D8, 0x669FFF, 0xFFB9B9, 0xFFB7FF, 0xC4CEB3, 0x8080FF, 0x1DE6B5,
              0x00FFFF, 0xFFFFFF, 0xCACAFF, 0xEFEFEF, 0xFFB7FF, 0xFFB7FF, 0x00E100};
}

std::string TStatusClassTool::GetName(uint8_t nr, bool simple) const {
  if (nr > 13) return {};
  if (simple && nr >= slotEp) return names[slotPRACA];
  return names[nr];
}

std::string TStatusClassTool::GetPrefix(uint8_t nr) const { return nr > 13 ? std::string() : prefix[nr]; }
TColor TStatusClassTool::getColor(uint8_t nr) const { return nr > 13 ? 0 : colors[nr]; }
TColor TStatusClassTool::getBGColor(uint8_t nr) const { return nr > 13 ? 0 : bgcolors[nr]; }

// ---------------------------------------------------------------------------
// TMesTool

TMesTool::TMesTool()
    : Status(new TStatusClassTool()), AnyTool(nullptr), SVPAramsCalc(new TSVPAramsCalc()), MesRange(nullptr) {
  AnyTool = new TanyTool();
  MesRange = new TMesRange();
}

std::string TMesTool::fraza(int32_t nr) const { return plx_lang().fraza(nr); }
