// "How it was computed": the steps of the OEE calculation of a case written
// out with its own numbers, for teachers and students. The text of
// "report --explain", its JSON and the PDF report share these steps.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/model/calc_model.h"

struct ExplainStep {
  std::string name;     // "Dostępność"
  std::string formula;  // "D = Td / Top"; for the changeover rule a sentence
  std::string values;   // "06:25:00 / 07:10:00": the formula with this case's numbers
  std::string result;   // "89.53%": the text the report shows for the figure
  bool rule = false;    // a rule stated in words, not an equation
};

// The rule of a changeover mode in words (0 planned time, 1 a loss, 2 only
// the part beyond the norm is a loss); another mode counts changeover nowhere.
std::string ChangeoverRule(int32_t mode);

// The steps of the live case, from the records of its last recompute: Tz,
// the changeover rule, Top, COP, Td, D, W, J, OEE, total availability, TEEP,
// MTTR and MTBF. Every result is the record's text as the report prints it.
std::vector<ExplainStep> ExplainSteps(const Tcalc_model& m);

// One step as a line: "name: formula = values = result"; a rule as
// "name: sentence values: result".
std::string ExplainLine(const ExplainStep& s);
// The heading and one line per step.
std::string ExplainText(const std::vector<ExplainStep>& steps);
// [{"name", "formula", "values", "result"}, ...]
nlohmann::ordered_json ExplainJson(const std::vector<ExplainStep>& steps);
