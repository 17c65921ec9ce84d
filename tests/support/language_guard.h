// A test in another language: the guard switches the program's texts and
// phrases to it and back to Polish when it ends, so that a failed test does
// not leave the next one speaking English.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/model/calc_language.h"

class LanguageGuard {
 public:
  explicit LanguageGuard(const std::string& code) {
    const Language* lang = FindLanguage(code);
    if (!lang) {
      ADD_FAILURE() << "language " << code << " is not available beside the test program";
      return;
    }
    UseLanguage(*lang);
  }
  ~LanguageGuard() { UseLanguage(*FindLanguage("pl")); }
  LanguageGuard(const LanguageGuard&) = delete;
  LanguageGuard& operator=(const LanguageGuard&) = delete;
};
