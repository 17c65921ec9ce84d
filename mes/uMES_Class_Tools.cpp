/*
 * Keeps the catalogue of the fourteen machine-state slots (names and prefixes read from the phrase
 * store, plus fixed colours) and answers sub-reason questions by asking the shop-floor model
 * installed through SetShopFloorModel. Without an installed model, every sub-reason query answers
 * as for a machine without sub-reasons: false, empty, or the slot number itself. TMesTool bundles
 * this catalogue with the other tools, and mes_tool points to the shared holder.
 */
#include "mes/uMES_Class_Tools.h"

#include "core/uPLX_Lang.h"
#include "lib/uPLXL.h"
#include "mes/uMES_Phrases.h"

TMesTool* mes_tool = nullptr;

// ---------------------------------------------------------------------------
// TStatusClassTool

TStatusClassTool::TStatusClassTool() {
  const TPLX_LANG& lang = plx_lang();
  // Slots 0..12 each take a name and a prefix at the phrase offset of their slot number; slot 13
  // gets only a name, so prefix[13] stays empty.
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
  // Numbers above 13 give an empty name. With simple, every slot from slotEp (6) up collapses to
  // the collective name: GetName(9, true) returns names[13], while GetName(9, false) returns
  // names[9].
  if (nr > 13) return {};
  if (simple && nr >= slotEp) return names[slotPRACA];
  return names[nr];
}

std::string TStatusClassTool::GetPrefix(uint8_t nr) const { return nr > 13 ? std::string() : prefix[nr]; }
TColor TStatusClassTool::getColor(uint8_t nr) const { return nr > 13 ? 0 : colors[nr]; }
TColor TStatusClassTool::getBGColor(uint8_t nr) const { return nr > 13 ? 0 : bgcolors[nr]; }

// ---------------------------------------------------------------------------
// TStatusClassTool: machines and sub-reasons of the shop-floor model

namespace {

// Not owned; SetShopFloorModel replaces it, and null switches every sub-reason query off.
const TShopFloorModel* g_shopFloor = nullptr;

// GetName of a slot number of the model, empty outside the catalogue.
std::string NameOf(const TStatusClassTool& t, int32_t nr, bool simple) {
  // The range test guards the int32 to uint8 narrowing, so a negative or large slot from the model
  // never wraps into a valid slot.
  return nr >= 0 && nr <= slotPRACA ? t.GetName(static_cast<uint8_t>(nr), simple) : std::string();
}

// The in-use dictionary entry with this id among entries 1..400.
bool FindSubReason(int32_t id, TSubReasonEntry& out) {
  if (!g_shopFloor) return false;
  // Linear scan of every index, so the first in-use entry whose id matches wins; indexes the model
  // reports as missing are skipped.
  for (int32_t i = 1; i <= 400; ++i) {
    if (g_shopFloor->DictionaryEntry(i, out) && out.in_use && out.id == id) return true;
  }
  return false;
}

}  // namespace

void SetShopFloorModel(const TShopFloorModel* model) { g_shopFloor = model; }

bool TStatusClassTool::SRUse(int32_t nrsv) const {
  if (!g_shopFloor) return false;
  switch (g_shopFloor->SubReasonMode(nrsv)) {
    case 2:
    case 6:
    case 7:
    case 8:
    case 10: return true;
    default: return false;
  }
}

int32_t TStatusClassTool::GetSVBaseNr(int32_t nrsv, int32_t nr) const {
  // SRUse is true only with a model installed, so the model pointer here is never null.
  return SRUse(nrsv) ? g_shopFloor->SubReasonBase(nrsv, nr) : nr;
}

std::string TStatusClassTool::GetSRnameFromCfg(int32_t nrsv, int32_t nr) const {
  return g_shopFloor ? g_shopFloor->SubReasonName(nrsv, nr) : std::string();
}

std::string TStatusClassTool::getFullName(int32_t nrsv, bool a) const {
  int32_t slot = 0, subReason = 0;
  if (!g_shopFloor || !g_shopFloor->CurrentState(nrsv, slot, subReason)) return {};
  std::string s = NameOf(*this, slot, true);
  if (a) s += "[A]";
  if (SRUse(nrsv)) s += " : " + g_shopFloor->SubReasonName(nrsv, subReason);
  return s;
}

std::string TStatusClassTool::GetNRFulName(int32_t nrsv, int32_t nr) const {
  if (!SRUse(nrsv)) return NameOf(*this, nr, true);
  return Utf8UpperCase(NameOf(*this, g_shopFloor->SubReasonBase(nrsv, nr), true)) + " : " +
         g_shopFloor->SubReasonName(nrsv, nr);
}

int32_t TStatusClassTool::getSRBaseById(int32_t id) const {
  TSubReasonEntry e;
  return FindSubReason(id, e) ? e.base : 0;
}

std::string TStatusClassTool::getSRnameById(int32_t id, bool baseName) const {
  TSubReasonEntry e;
  if (!FindSubReason(id, e)) return {};
  return baseName ? e.base_name : e.name;
}

// ---------------------------------------------------------------------------
// TMesTool

TMesTool::TMesTool()
    : Status(new TStatusClassTool()), AnyTool(nullptr), SVPAramsCalc(new TSVPAramsCalc()), MesRange(nullptr) {
  AnyTool = new TanyTool();
  MesRange = new TMesRange();
}

std::string TMesTool::fraza(int32_t nr) const { return plx_lang().fraza(nr); }
