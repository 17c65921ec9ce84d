// Numbers of the MES phrases that the engine and the chart read. The Polish
// texts behind them are the vocabulary loaded by LoadMesPhrases (uMES_PLX);
// a translation may replace any of them.
#pragma once

#include <cstdint>

namespace mes_fraza {

// Machine states: name and short symbol of slot s are StateName + s and
// StatePrefix + s (slots 0..12); Praca names the work states together.
inline constexpr int32_t StateName = 210;
inline constexpr int32_t StatePrefix = 223;
inline constexpr int32_t Praca = 236;
inline constexpr int32_t Awarii = 237;  // "awarii", the failure count's caption

// OEE factors and their initials on the chart.
inline constexpr int32_t Dostepnosc = 251;
inline constexpr int32_t Wykorzystanie = 252;
inline constexpr int32_t Jakosc = 253;

// Legend suffixes.
inline constexpr int32_t JestStrata = 256;
inline constexpr int32_t NieJestStrata = 257;
inline constexpr int32_t CalkowityCzas = 258;

// Time symbols and their descriptions (symbol, then description).
inline constexpr int32_t Tz = 260, TzOpis = 261;
inline constexpr int32_t Tpp = 262, TppOpis = 263;
inline constexpr int32_t Tpm = 264, TpmOpis = 265;
inline constexpr int32_t Tpnp = 266, TpnpOpis = 267;
inline constexpr int32_t Taw = 268, TawOpis = 269;
inline constexpr int32_t Tpz = 270, TpzOpis = 271;
inline constexpr int32_t Tpzn = 272, TpznOpis = 273;
inline constexpr int32_t Tpzpn = 274, TpzpnOpis = 275;
inline constexpr int32_t Tus = 276, TusOpis = 277;
inline constexpr int32_t Tusn = 278, TusnOpis = 279;
inline constexpr int32_t Tuspn = 280, TuspnOpis = 281;
inline constexpr int32_t Top = 282, TopOpis = 283;
inline constexpr int32_t Td = 284, TdOpis = 285;
inline constexpr int32_t Tw = 286, TwOpis = 287;
inline constexpr int32_t Tep = 288;

inline constexpr int32_t ProduktBrutto = 292;
inline constexpr int32_t Rezerwa = 294;      // "Rezerwa (Tz - Top)"
inline constexpr int32_t StrataTopTd = 295;  // "Strata (Top - Td)"
inline constexpr int32_t StrataTdTw = 296;   // "Strata (Td - Tw)"
inline constexpr int32_t Strata = 297;
inline constexpr int32_t Braki = 315;

// Changeover and setting-up classification.
inline constexpr int32_t PrzezbrajanieNieStrata = 300;
inline constexpr int32_t PrzezbrajanieStrata = 301;
inline constexpr int32_t UstawianieNieStrata = 303;
inline constexpr int32_t UstawianieStrata = 304;
inline constexpr int32_t PrzezbrajanieStrataPonadTPZ = 477;
inline constexpr int32_t PrzezbrajanieStrataPonadZlecenie = 478;
inline constexpr int32_t UstawianieStrataPonadTPZ = 479;
inline constexpr int32_t UstawianieStrataPonadZlecenie = 480;

}  // namespace mes_fraza
