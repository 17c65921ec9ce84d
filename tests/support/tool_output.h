// What a tool of the system (pdftotext, pdfinfo, …) prints, for the tests
// that read the files the program writes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

// The standard output and errors of a shell command; fails the test when it
// fails.
inline std::string Tool(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) {
    ADD_FAILURE() << "cannot run " << command;
    return out;
  }
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  EXPECT_EQ(::pclose(p), 0) << command << "\n" << out;
  return out;
}

// Runs of blanks and line breaks as one blank: a text may wrap.
inline std::string OneLine(const std::string& s) {
  std::string out;
  for (const char c : s) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!out.empty() && out.back() != ' ')) out.push_back(blank ? ' ' : c);
  }
  return out;
}
