// The computed case as data for scripts (JSON) and as text for a person.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/model/calc_model.h"

// The records COP, D, W, J, UR, OEE and CAV with every field under its
// engine name.
nlohmann::ordered_json OeeRecordsJson(const TMesOEE& oee);
// inputs, summary, hints and the records of the live case.
nlohmann::ordered_json CaseJson(const Tcalc_model& m);
// JSON text; invalid UTF-8 in texts is replaced, never fatal.
std::string DumpJson(const nlohmann::ordered_json& j);

// The HTML of a summary as plain text: line breaks kept, tags dropped.
std::string HtmlToText(const std::string& html);
// Mark-up of the engine (a legend) as plain text for a terminal: line breaks
// kept, an indent tag (<ind = "50">) as blanks up to the column its pixels
// mean (one column for 7 pixels; one blank when the line is already past
// it), other tags dropped, the entities &lt; &gt; &amp; &quot; &nbsp; as
// their characters.
std::string MarkupText(const std::string& html);
// The results of one OEE object for a person.
std::string OeeText(const TMesOEE& oee);
// The whole case for a person: inputs, summary and results.
std::string CaseText(const Tcalc_model& m);

// A figure as a person reads it: a name and the text shown for it.
struct Figure {
  std::string name;
  std::string value;
};
// What the summary says: the sum of times, then the unaccounted time or the
// excess over the ordered time when there is one.
std::vector<Figure> SummaryFigures(const Tcalc_model& m);
// The figures of the main picture: COP, D, W, J, OEE, TEEP, MTTR, MTBF.
std::vector<Figure> OeeFigures(const TMesOEE& oee);
// The figures of the comparison picture: COP, D, W, J and OEE of set A and
// of set B, and the set loaded last.
std::vector<Figure> SetsFigures(const Tcalc_model& m);
// One "name<TAB>value" line per figure, as a spreadsheet pastes it.
std::string FiguresTable(const std::vector<Figure>& figures);
// "name: value; name: value", as a screen reader reads it.
std::string FiguresSentence(const std::vector<Figure>& figures);
