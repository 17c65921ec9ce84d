// The calculator's result pictures, painted on the canvas interface: the
// main picture (1229 x 337) of the live case with caption boxes, the TEEP
// cascade and the failure figures, and the comparison picture (248 x 220) of
// the two stored sets. Each painting starts by clearing the whole picture.
#pragma once

#include <cstdint>

#include "graphics/uMES_G.h"
#include "graphics/uPLXG_CVHelper.h"
#include "mes/uMES_OEE.h"

constexpr int kMainPictureWidth = 1229;
constexpr int kMainPictureHeight = 337;
constexpr int kSetsPictureWidth = 248;
constexpr int kSetsPictureHeight = 220;

// The main picture from the live OEE object.
void DrawResult(TCanvas& cv, const TMesOEE& oee);
// The caption box of bar index 0..4 of the main chart after drawing, at the
// bar's EndBarPos, with the texts of oee.
void DrawBarCaption(TCanvas& cv, int index, const TMOEEChart& chart, const TMesOEE& oee);
// The comparison picture of set A (a) and set B (b); actb 0 or 1 marks the
// set loaded last, any other value marks neither.
void DrawSets(TCanvas& cv, const TMesOEE& a, const TMesOEE& b, uint8_t actb);
