// MES set-up of the framework: the MES phrases and help texts, the data
// handed to the framework's services, the version texts, the framework start
// and the engine's shared tools.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/PlxError.h"

class TPLX_LANG;
class TPLXCore;

// The start-up cannot go on (for example a translation names a help-text
// file that does not exist). what() names the cause and the file; the
// program entry shows it and ends.
class EPLXStartError : public PlxError {
 public:
  using PlxError::PlxError;
};

// Kind of MES program, chosen once per process before plx_init:
// 0 (the calculator) or 2: ClientVersionSet; 1: StationVersionSet; other
// kinds set their version themselves.
inline uint8_t mes_program_kind = 0;

// State and defect names of a translation ([state] and [defect], keys
// "id1".."id200"; empty where the translation has none).
struct TMesCatalogueNames {
  std::array<std::string, 201> state;
  std::array<std::string, 201> defect;
};

class TPMES_PLX {
 public:
  int32_t compile_nr = 0;

  // The MES set-up sequence; called once by the calculator's window with 0.
  // Raises EPLXStartError when the phrase store could not be set up.
  void plx_init(int32_t cnr);
  // The same sequence on a given store and core object, started over another
  // executable folder (tests and benchmarks; the program uses the one above).
  // The engine's shared TMesTool is still made once, from the shared store.
  void plx_init(int32_t cnr, TPLX_LANG& lang, TPLXCore& core, const std::string& exeFolder,
                const std::string& exeNameNoExt);

  void ClientVersionSet();
  void StationVersionSet();
  void ConstructorVersionSet();
  void ClientVersionSet(TPLXCore& core);
  void StationVersionSet(TPLXCore& core);
  void ConstructorVersionSet(TPLXCore& core);
  // s without every "dla" and every "for", letter case ignored.
  static std::string _removefor(const std::string& s);
  // After a MES configuration is loaded: phrases 249 and 253 become "CPK"
  // when use_cpk; with the translation on, the names of "sted_file" from
  // "lang.ini" are read for the caller to put into its machine models.
  TMesCatalogueNames plx_after_config(bool use_cpk);
  TMesCatalogueNames plx_after_config(bool use_cpk, TPLX_LANG& lang);
  void plx_after_global_load() {}
};

// The MES phrases 200-963 into row 0 of a store.
void LoadMesPhrases(TPLX_LANG& lang);
// The help texts 1-9 into row 0 of a store, built from its row 0 phrases
// (call after LoadCorePhrases and LoadMesPhrases).
void LoadMesHelpTexts(TPLX_LANG& lang);

// The shop-floor machine tables: one group and 513 machine records. Nothing
// in the calculator reads them; a record's picture is made when first drawn.
struct TMesMachineRec {
  int32_t nr = 0;
  std::shared_ptr<void> bitmap;  // none until the shop-floor view paints it
};
struct TMesMachineGroup {
  int32_t count = 0;
};
struct TMesMachines {
  TMesMachineGroup group;
  std::vector<TMesMachineRec> machines;
};
// Null before plx_init; never freed.
extern TMesMachines* mes_machines;

// The shared MES set-up object, created on first use, kept until the process ends.
TPMES_PLX& pmes_plx();
