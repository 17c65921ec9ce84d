// Every SVG a test writes is a document a strict XML reader takes whole.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QXmlStreamReader>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

// Why bytes are no well-formed XML document whose root is <svg>; empty when
// they are one.
inline std::string SvgXmlError(const QByteArray& bytes) {
  QXmlStreamReader r(bytes);
  bool root = false;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement() && !root) {
      root = true;
      if (r.name() != QLatin1String("svg")) return "the root is <" + r.name().toString().toStdString() + ">";
    }
  }
  if (r.hasError())
    return "line " + std::to_string(r.lineNumber()) + ", column " + std::to_string(r.columnNumber()) + ": " +
           r.errorString().toStdString();
  return root ? std::string() : "no element";
}

// Checks every file ending in .svg under folder.
inline void ExpectStrictSvgFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ending = it->path().extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ending != ".svg" || !it->is_regular_file(ec)) continue;
    std::ifstream f(it->path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::string why = SvgXmlError(QByteArray::fromStdString(bytes));
    if (!why.empty()) ADD_FAILURE() << "not well-formed SVG: " << it->path().string() << ": " << why;
  }
}
