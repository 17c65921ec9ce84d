// The HTML label's mark-up read into runs; the input is the mark-up (UTF-8).
#include <QString>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "platform/HtmlMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  HtmlBaseStyle base;
  base.family = "Arial";
  base.pixels = 12;
  const std::vector<HtmlRun> runs = ParseHtmlMarkup(html, base);

  FUZZ_CHECK(!runs.empty() && runs.back().kind == HtmlRun::Kind::LineEnd);
  qsizetype textLength = 0;
  for (const HtmlRun& r : runs) {
    switch (r.kind) {
      case HtmlRun::Kind::Text:
        FUZZ_CHECK(!r.text.isEmpty() && !r.text.contains('\n') && !r.text.contains('\r'));
        FUZZ_CHECK(r.color.isValid());
        FUZZ_CHECK(r.font.underline || r.href.isEmpty());
        textLength += r.text.size();
        [[fallthrough]];
      case HtmlRun::Kind::LineEnd:
        // sizes the layout can add up without leaving an int
        FUZZ_CHECK(r.font.pixels >= 1 && r.font.pixels <= kHtmlMaxFontPixels);
        break;
      case HtmlRun::Kind::Indent: FUZZ_CHECK(r.indent >= 0 && r.indent <= kHtmlMaxIndent); break;
      case HtmlRun::Kind::Image: FUZZ_CHECK(r.image >= 0); break;
    }
  }
  // tags and entities only take away: "&lt;" is the longest a single
  // character comes from
  FUZZ_CHECK(textLength <= html.size());
  return 0;
}
