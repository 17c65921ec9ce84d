// The OEE calculation over one counter object: COP, availability,
// performance, quality, OEE, TEEP, MTTR and MTBF with their texts, colour
// bands, classification texts and the legend of the time symbols.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "lib/fixed_picture.h"
#include "mes/uMES_Class_Tools.h"

// The pictures the shares are printed with: "#00.00%" for COP, availability
// and performance, "0.00%" for quality and the cavities.
const FixedPicture& Percent2();
const FixedPicture& Percent1();

struct TMOEE_WE {
  TSVCountersClass* status_time = nullptr;
  int64_t CzasBazowy = 0;
  uint8_t przezbrajanie_tryb = 0;
  uint8_t ustawianie_tryb = 0;
  int32_t przebrajanie_time = 0;
  int32_t przebrajanie_time_task = 0;
  int32_t ustawianie_time = 0;
  int32_t ustawianie_time_task = 0;
  bool cv_in_w = false;
  uint8_t pt1_tryb = 0, pt2_tryb = 0;
  std::string oee_format = "##0.00%";
  int32_t oee_p_min = 40;
  int32_t oee_p_opt = 60;
  TColor oee_color_min = 0x0000FF;
  TColor oee_color_midle = 0x00FFFF;
  TColor oee_color_opt = 0x00FF00;
  TColor oee_color_min2 = 0x0000FF;
  TColor oee_color_midle2 = 0xDD8103;
  TColor oee_color_opt2 = 0x008000;
};

struct TMOEE_DA {
  int32_t nrsv = 0;
  int32_t podstawa = 0;
  std::string podstawaStr;
  std::string nazwa;
};

struct TMOEE_CO {
  int64_t Sec = 0;
  std::string SecTXT, SecTXTex;
  float Procent = 0;
  std::string ProcentTXT;
  int64_t RezerwaSec = 0;
  std::string RezerwaSecTxt, RezerwaSecTxtEx, RezerwaSecTxtEx2, legenda;
  int64_t total_sec = 0;
  std::string CzasZamowionyAsTxt, CzasZamowionyAsTxtEx, CzasBazowyAsTxt;
  int64_t czas_zamowiony = 0;
  int64_t delta_z_b = 0;
  std::string delta_z_b_str;
};

struct TMOEE_D {
  int64_t Sec = 0;
  std::string SecTXT, SecTXTex;
  float Procent = 0;
  std::string ProcentTXT;
  int64_t Strata = 0;
  std::string StrataTXT, StrataTXTex, StrataTXTex2;
  bool error = false;
  int64_t total_sec = 0;
  float total_procent = 0;
  std::string total_procent_txt, legenda;
};

struct TMOEE_W {
  int64_t Sec = 0;
  std::string SecTXT, SecTXTex;
  float Procent = 0;
  std::string ProcentTXT;
  float ProcentWithoutCv = 0;
  std::string ProcentWithoutCvTXT;
  bool use_cv = false;
  int64_t Strata = 0;
  std::string StrataTXT, StrataTXTex, StrataTXTex2;
  bool error = false;
  int64_t total_sec = 0;
  std::string legenda, legendaCV;
};

struct TMOEE_J {
  float Procent = 0;
  std::string ProcentTXT;
  float produkt = 0;
  std::string produktAsStr, produktAsStrEx;
  float braki = 0;
  std::string brakiAsStr, brakiAsStrEx, pbTxt, legenda;
  bool error = false;
};

struct TMOEE_UR {
  int64_t MTBF = 0, MTTR = 0;
  std::string MTBFStr, MTTRStr, MTBFStrNZ, MTTRStrNZ;
  int32_t Awarii = 0;
  std::string AwariiStr;
};

struct TMOEE_oee {
  float AsSingle = 0;
  std::string AsString;
  float TotalAsSingle = 0;
  std::string TotalAsString;
  TColor color = 0;
  TColor color2 = 0;
};

struct TCAV {
  double product = 0, oproduct = 0, pdiference = 0;
  std::string productTXT, oproductTXT, pdiferenceTXT;
  float cav = 0;
  std::string asString;
};

class TMesOEE {
 public:
  TMesOEE() = default;

  TMOEE_WE dwe;
  TMOEE_DA DA;
  TMOEE_CO COP;
  TMOEE_D D;
  TMOEE_W W;
  TMOEE_J J;
  TMOEE_UR UR;
  TMOEE_oee OEE;
  TCAV CAV;

  // Recomputes every output from dwe and dwe.status_time (which must be set):
  // calcNumbers, the counter object's texts, then calcTexts.
  void calc();
  // The numbers of calc, with the numbers of the counter object
  // (RecalcNumbers); no text is built and the texts keep what they held.
  // With counters false only the counter object's numbers that the
  // calculation reads are refreshed (RecalcTotals).
  void calcNumbers(bool counters = true);
  // The texts of the records COP, D, W, J, UR, OEE and CAV, built from the
  // inputs and numbers of the last calcNumbers (the inputs may have changed
  // since). The counter object's own texts are its RecalcTexts.
  void calcTexts();

  TColor GetOEEColor(uint8_t nr, float aValue) const;
  // The legend of the time symbols as HTML; with dialog true it is also shown
  // in the information box of the core's dialog service.
  static std::string legenda(bool dialog);
  std::string p_klasyfikacja(int32_t nrsv) const;
  std::string p_time(int32_t nrsv) const;
  std::string u_klasyfikacja(int32_t nrsv) const;
  std::string u_time(int32_t nrsv) const;

 private:
  // The inputs of the last calcNumbers that the legends are made of.
  std::array<int64_t, 13> textTimes_{};
  uint8_t textChangeoverMode_ = 0;
  uint8_t textSetupMode_ = 0;
  int64_t textBaseTime_ = 0;
};
