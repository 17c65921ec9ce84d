// The computed case as data for scripts (JSON) and as text for a person.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/calc_model.h"

// The records COP, D, W, J, UR, OEE and CAV with every field under its
// engine name.
nlohmann::ordered_json OeeRecordsJson(const TMesOEE& oee);
// inputs, summary, hints and the records of the live case.
nlohmann::ordered_json CaseJson(const Tcalc_model& m);
// JSON text; invalid UTF-8 in texts is replaced, never fatal.
std::string DumpJson(const nlohmann::ordered_json& j);

// The HTML of a summary as plain text: line breaks kept, tags dropped.
std::string HtmlToText(const std::string& html);
// The results of one OEE object for a person.
std::string OeeText(const TMesOEE& oee);
// The whole case for a person: inputs, summary and results.
std::string CaseText(const Tcalc_model& m);
