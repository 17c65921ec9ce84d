/*
 * Renders a calculator case and its OEE records for output as JSON, as plain text and as
 * name/value figure lists. OeeRecordsJson maps each record group of a TMesOEE to a JSON object,
 * and CaseJson puts the inputs, the summary in both forms, the hints and those records into one
 * object for DumpJson. HtmlToText and MarkupText turn HTML such as the model's summary into text,
 * Column aligns labelled lines for OeeText, and CaseText joins the inputs, the summary and
 * OeeText. The Figure lists from SummaryFigures, OeeFigures and SetsFigures are joined by
 * FiguresTable or FiguresSentence. Everything reads the model as the last UpdateResult and
 * CalcSets left it.
 */
#include "app/model/calc_report.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "lib/PlxTranslation.h"
#include "lib/uPLXL.h"
#include "lib/uPLXL_Strings.h"

using nlohmann::ordered_json;

namespace {

// A float as the shortest decimal that reads back as the same float.
ordered_json Single(float v) {
  // JSON has no NaN or infinity, so those become null. to_chars gives the shortest text of the
  // float itself, and reading that as a double keeps the short text when dumped: 0.1f yields 0.1
  // rather than 0.100000001490116.
  if (!std::isfinite(v)) return nullptr;
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  double d = 0;
  std::from_chars(buf, r.ptr, d);
  return d;
}

// Non-finite doubles become null as well; others pass unchanged.
ordered_json Double(double v) {
  if (!std::isfinite(v)) return nullptr;
  return v;
}

}  // namespace

// ordered_json keeps insertion order, so each group and its keys come out in the order listed;
// float members pass through Single, the CAV amounts through Double, and the other members go as
// they are.
ordered_json OeeRecordsJson(const TMesOEE& o) {
  ordered_json j;
  const TMOEE_CO& c = o.COP;
  j["COP"] = {{"Sec", c.Sec},
              {"SecTXT", c.SecTXT},
              {"SecTXTex", c.SecTXTex},
              {"Procent", Single(c.Procent)},
              {"ProcentTXT", c.ProcentTXT},
              {"RezerwaSec", c.RezerwaSec},
              {"RezerwaSecTxt", c.RezerwaSecTxt},
              {"RezerwaSecTxtEx", c.RezerwaSecTxtEx},
              {"RezerwaSecTxtEx2", c.RezerwaSecTxtEx2},
              {"legenda", c.legenda},
              {"total_sec", c.total_sec},
              {"CzasZamowionyAsTxt", c.CzasZamowionyAsTxt},
              {"CzasZamowionyAsTxtEx", c.CzasZamowionyAsTxtEx},
              {"CzasBazowyAsTxt", c.CzasBazowyAsTxt},
              {"czas_zamowiony", c.czas_zamowiony},
              {"delta_z_b", c.delta_z_b},
              {"delta_z_b_str", c.delta_z_b_str}};
  const TMOEE_D& d = o.D;
  j["D"] = {{"Sec", d.Sec},
            {"SecTXT", d.SecTXT},
            {"SecTXTex", d.SecTXTex},
            {"Procent", Single(d.Procent)},
            {"ProcentTXT", d.ProcentTXT},
            {"Strata", d.Strata},
            {"StrataTXT", d.StrataTXT},
            {"StrataTXTex", d.StrataTXTex},
            {"StrataTXTex2", d.StrataTXTex2},
            {"error", d.error},
            {"total_sec", d.total_sec},
            {"total_procent", Single(d.total_procent)},
            {"total_procent_txt", d.total_procent_txt},
            {"legenda", d.legenda}};
  const TMOEE_W& w = o.W;
  j["W"] = {{"Sec", w.Sec},
            {"SecTXT", w.SecTXT},
            {"SecTXTex", w.SecTXTex},
            {"Procent", Single(w.Procent)},
            {"ProcentTXT", w.ProcentTXT},
            {"ProcentWithoutCv", Single(w.ProcentWithoutCv)},
            {"ProcentWithoutCvTXT", w.ProcentWithoutCvTXT},
            {"use_cv", w.use_cv},
            {"Strata", w.Strata},
            {"StrataTXT", w.StrataTXT},
            {"StrataTXTex", w.StrataTXTex},
            {"StrataTXTex2", w.StrataTXTex2},
            {"error", w.error},
            {"total_sec", w.total_sec},
            {"legenda", w.legenda},
            {"legendaCV", w.legendaCV}};
  const TMOEE_J& q = o.J;
  j["J"] = {{"Procent", Single(q.Procent)},
            {"ProcentTXT", q.ProcentTXT},
            {"produkt", Single(q.produkt)},
            {"produktAsStr", q.produktAsStr},
            {"produktAsStrEx", q.produktAsStrEx},
            {"braki", Single(q.braki)},
            {"brakiAsStr", q.brakiAsStr},
            {"brakiAsStrEx", q.brakiAsStrEx},
            {"pbTxt", q.pbTxt},
            {"legenda", q.legenda},
            {"error", q.error}};
  const TMOEE_UR& u = o.UR;
  j["UR"] = {{"MTBF", u.MTBF},       {"MTTR", u.MTTR},           {"MTBFStr", u.MTBFStr},
             {"MTTRStr", u.MTTRStr}, {"MTBFStrNZ", u.MTBFStrNZ}, {"MTTRStrNZ", u.MTTRStrNZ},
             {"Awarii", u.Awarii},   {"AwariiStr", u.AwariiStr}};
  const TMOEE_oee& e = o.OEE;
  j["OEE"] = {{"AsSingle", Single(e.AsSingle)},   {"AsString", e.AsString}, {"TotalAsSingle", Single(e.TotalAsSingle)},
              {"TotalAsString", e.TotalAsString}, {"color", e.color},       {"color2", e.color2}};
  const TCAV& v = o.CAV;
  j["CAV"] = {{"product", Double(v.product)}, {"oproduct", Double(v.oproduct)}, {"pdiference", Double(v.pdiference)},
              {"productTXT", v.productTXT},   {"oproductTXT", v.oproductTXT},   {"pdiferenceTXT", v.pdiferenceTXT},
              {"cav", Single(v.cav)},         {"asString", v.asString}};
  return j;
}

// Optional inputs are left out when zero; any other input is always present, even at zero. occ
// goes as a double, the rest as whole numbers, and the record groups follow at the top level after
// inputs, summary, summaryText and hints.
ordered_json CaseJson(const Tcalc_model& m) {
  ordered_json j;
  ordered_json inputs;
  for (int i = 0; i < kCalcInputCount; ++i) {
    const auto f = static_cast<CalcInput>(i);
    if (InputField(f).optional && m.in.Get(f) == 0) continue;  // named only when given
    if (f == CalcInput::occ)
      inputs[InputField(f).name] = m.in.occ;
    else
      inputs[InputField(f).name] = static_cast<int32_t>(m.in.Get(f));
  }
  j["inputs"] = inputs;
  j["summary"] = m.summary;
  // the same without its mark-up, for a reader that shows no HTML
  std::string plain = HtmlToText(m.summary);
  while (!plain.empty() && (plain.back() == '\n' || plain.back() == ' ')) plain.pop_back();
  j["summaryText"] = plain;
  ordered_json hints;
  // Keys are the names of kHintInputs, in the order the hints were filled.
  for (size_t i = 0; i < kHintInputs.size(); ++i) hints[InputField(kHintInputs[i]).name] = m.hints[i];
  j["hints"] = hints;
  const ordered_json records = OeeRecordsJson(m.oee);
  for (const auto& [key, value] : records.items()) j[key] = value;
  return j;
}

// Two-blank indent, non-ASCII text kept as UTF-8, and invalid UTF-8 replaced rather than thrown
// on; a newline ends the output.
std::string DumpJson(const ordered_json& j) {
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Tags are dropped, br, br/ and br / in any case become a newline, and entities stay as written;
// e.g. "a<b>x</b><br>" gives "ax\n". A '<' with no '>' after it copies the rest verbatim.
std::string HtmlToText(const std::string& html) {
  std::string out;
  size_t i = 0;
  while (i < html.size()) {
    if (html[i] == '<') {
      size_t close = html.find('>', i);
      if (close == std::string::npos) {
        out.append(html, i, std::string::npos);
        break;
      }
      const std::string tag = AsciiLowerCase(std::string_view(html).substr(i + 1, close - i - 1));
      if (tag == "br" || tag == "br/" || tag == "br /") out.push_back('\n');
      i = close + 1;
    } else {
      out.push_back(html[i++]);
    }
  }
  return out;
}

// Besides line breaks, decodes five entities and turns an ind tag into blanks up to a column,
// pixels / 7 rounded: ind140 reaches column 20, pixels are capped at 2000 (column 286), and at
// least one blank is added even past the column. Columns count UTF-8 characters since the last
// line break; other tags vanish, and an '&' or '<' that starts nothing is copied.
std::string MarkupText(const std::string& html) {
  constexpr int kPixelsPerColumn = 7;
  std::string out;
  size_t lineStart = 0;
  const auto column = [&] {  // in characters (UTF-8)
    return static_cast<int>(Utf8Chars(std::string_view(out).substr(lineStart)));
  };
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&nbsp;", ' '}};
  for (size_t i = 0; i < html.size();) {
    if (html[i] == '&') {
      const auto e = std::find_if(std::begin(kEntities), std::end(kEntities),
                                  [&](const auto& x) { return html.compare(i, x.first.size(), x.first) == 0; });
      if (e != std::end(kEntities)) {
        out.push_back(e->second);
        i += e->first.size();
        continue;
      }
    }
    if (html[i] != '<' || html.find('>', i) == std::string::npos) {
      out.push_back(html[i++]);
      continue;
    }
    const size_t close = html.find('>', i);
    const std::string tag = AsciiLowerCase(std::string_view(html).substr(i + 1, close - i - 1));
    i = close + 1;
    if (tag == "br" || tag == "br/" || tag == "br /") {
      out.push_back('\n');
      lineStart = out.size();
    } else if (tag.rfind("ind", 0) == 0) {
      const size_t digits = tag.find_first_of("0123456789");
      // The number starts at the first digit in the tag; a tag without one means 0 pixels.
      const int pixels = digits == std::string::npos ? 0 : std::atoi(tag.c_str() + digits);
      const int target = (std::min(pixels, 2000) + kPixelsPerColumn / 2) / kPixelsPerColumn;
      out.append(static_cast<size_t>(std::max(target - column(), 1)), ' ');
    }
  }
  return out;
}

namespace {

// Labels with their values in one column, two blanks after the longest
// label; a label "" is a line that goes on under the values.
std::string Column(const std::vector<std::pair<std::string, std::string>>& lines) {
  // Widths count UTF-8 characters, so a Polish letter counts once; e.g. labels "OEE:" and "TEEP:"
  // give width 7, padding "OEE:" with three blanks and an empty label with seven.
  size_t width = 0;
  const auto length = [](const std::string& t) { return Utf8Chars(t); };
  for (const auto& [label, value] : lines) width = std::max(width, length(label) + 2);
  std::string s;
  for (const auto& [label, value] : lines) s += label + std::string(width - length(label), ' ') + value + "\n";
  return s;
}

}  // namespace

// The MTTR and MTBF lines form their own Column, aligned to their own longer labels rather than to
// the first block; the CV legend of W appears only when not empty.
std::string OeeText(const TMesOEE& o) {
  std::vector<std::pair<std::string, std::string>> lines;
  lines.emplace_back(Tr("Czas zamówiony:"), o.COP.CzasZamowionyAsTxtEx);
  lines.emplace_back(Tr("Czas operacyjny:"), o.COP.ProcentTXT + "   " + o.COP.SecTXTex + "   " + o.COP.RezerwaSecTxtEx);
  lines.emplace_back("", o.COP.legenda);
  lines.emplace_back(Tr("Dostępność:"), o.D.ProcentTXT + "   " + o.D.SecTXTex + "   " + o.D.StrataTXTex);
  lines.emplace_back("", o.D.legenda);
  lines.emplace_back(Tr("Wykorzystanie:"), o.W.ProcentTXT + "   " + o.W.SecTXTex + "   " + o.W.StrataTXTex);
  if (!o.W.legendaCV.empty()) lines.emplace_back("", o.W.legendaCV);
  lines.emplace_back(Tr("Jakość:"), o.J.ProcentTXT + "   " + o.J.produktAsStrEx + "   " + o.J.brakiAsStrEx);
  lines.emplace_back("OEE:", o.OEE.AsString);
  lines.emplace_back("TEEP:", o.OEE.TotalAsString);
  return Column(lines) + Column({{Tr("MTTR - średni czas awarii:"), o.UR.MTTRStr},
                                 {Tr("MTBF - średni czas pomiędzy awariami:"), o.UR.MTBFStr}});
}

// Lists each input as name=value after the heading, skipping zero optional inputs and giving occ
// two decimals, then the summary as text, a blank line and OeeText.
std::string CaseText(const Tcalc_model& m) {
  std::string s = Tr("Dane:");
  for (int i = 0; i < kCalcInputCount; ++i) {
    const auto f = static_cast<CalcInput>(i);
    if (InputField(f).optional && m.in.Get(f) == 0) continue;  // named only when given
    s += std::string(" ") + InputField(f).name + "=";
    if (f == CalcInput::occ)
      s += FormatFloat("0.00", m.in.occ);
    else
      s += std::to_string(static_cast<int32_t>(m.in.Get(f)));
  }
  s += "\n" + HtmlToText(m.summary) + "\n\n";
  s += OeeText(m.oee);
  return s;
}

// Uses the seconds the last UpdateResult stored; equal times give the sum alone, otherwise one
// more figure for the unaccounted rest or for the excess.
std::vector<Figure> SummaryFigures(const Tcalc_model& m) {
  std::vector<Figure> f{{Tr("Suma czasów"), LongDurationText(m.sumSeconds)}};
  if (m.sumSeconds < m.orderedSeconds)
    f.push_back({Tr("Czas nierozliczony (czas zamówiony - suma)"), LongDurationText(m.orderedSeconds - m.sumSeconds)});
  if (m.sumSeconds > m.orderedSeconds)
    f.push_back({Tr("Niespójne dane: suma czasów większa od czasu zamówionego o"),
                 LongDurationText(m.sumSeconds - m.orderedSeconds)});
  return f;
}

// Eight figures of the main record, in a fixed order.
std::vector<Figure> OeeFigures(const TMesOEE& o) {
  return {{Tr("COP (czas operacyjny)"), o.COP.ProcentTXT},
          {Tr("D (dostępność)"), o.D.ProcentTXT},
          {Tr("W (wykorzystanie)"), o.W.ProcentTXT},
          {Tr("J (jakość)"), o.J.ProcentTXT},
          {"OEE", o.OEE.AsString},
          {"TEEP", o.OEE.TotalAsString},
          {Tr("MTTR (średni czas awarii)"), o.UR.MTTRStr},
          {Tr("MTBF (średni czas pomiędzy awariami)"), o.UR.MTBFStr}};
}

// Set A is oeek1 and set B oeek2, five figures each; the last loaded set is named only when actb
// is 0 or 1.
std::vector<Figure> SetsFigures(const Tcalc_model& m) {
  std::vector<Figure> f;
  for (const auto& [letter, o] : {std::pair{"A", &m.oeek1}, std::pair{"B", &m.oeek2}}) {
    const char* set = letter;  // named: clang 14 does not let a lambda capture a structured binding
    const auto name = [set](const char* figure) { return TrArgs("Zestaw %1: %2", {set, figure}); };
    f.push_back({name("COP"), o->COP.ProcentTXT});
    f.push_back({name(TrC("wskaźnik", "D")), o->D.ProcentTXT});
    f.push_back({name(TrC("wskaźnik", "W")), o->W.ProcentTXT});
    f.push_back({name(TrC("wskaźnik", "J")), o->J.ProcentTXT});
    f.push_back({name("OEE"), o->OEE.AsString});
  }
  if (m.actb <= 1) f.push_back({Tr("Ostatnio załadowany zestaw"), m.actb == 0 ? "A" : "B"});
  return f;
}

// One tab-separated name and value per line; an empty list gives an empty string.
std::string FiguresTable(const std::vector<Figure>& figures) {
  std::string s;
  for (const Figure& f : figures) s += f.name + "\t" + f.value + "\n";
  return s;
}

// Pairs joined by "; " with no trailing separator; an empty list gives an empty string.
std::string FiguresSentence(const std::vector<Figure>& figures) {
  std::string s;
  for (const Figure& f : figures) {
    if (!s.empty()) s += "; ";
    s += f.name + ": " + f.value;
  }
  return s;
}
