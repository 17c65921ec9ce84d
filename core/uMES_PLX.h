// MES set-up of the framework: the MES phrases and help texts, the data
// handed to the framework's services, the version texts, the framework start
// and the engine's shared tools.
#pragma once

#include <cstdint>
#include <string>

class TPLX_LANG;

class TPMES_PLX {
 public:
  int32_t compile_nr = 0;

  // The MES set-up sequence; called once by the calculator's window with 0.
  void plx_init(int32_t cnr);
};

// The MES phrases 200-963 and help texts 1-9 into row 0 of a store.
void LoadMesPhrases(TPLX_LANG& lang);

// The shared MES set-up object, created on first use, kept until the process ends.
TPMES_PLX& pmes_plx();
