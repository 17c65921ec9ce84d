// Temporary folders, files and environment variables for the tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "lib/uPLXL.h"

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test (even when the test took away its write
// permission). path() ends with "/". Before it is removed, the check the
// test program installs looks at what is left in it (the tests' entries:
// every SVG file must be well-formed XML).
inline void (*g_leftInTempFolder)(const std::string& folder) = nullptr;

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "oeetest_XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("cannot create a temporary folder");
    path_ = std::string(made) + "/";
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    if (g_leftInTempFolder) g_leftInTempFolder(path_);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path dir() const { return std::filesystem::path(path_).parent_path(); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

  // Writes text into name (folders made as needed); returns the full path.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string full = path_ + name;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary) << text;
    return full;
  }
  std::string Mkdir(const std::string& name) const {
    std::filesystem::create_directories(path_ + name);
    return path_ + name + "/";
  }

 private:
  std::string path_;
};

// Set A of a parameter file followed by comment lines, 17 MB in all: more
// than an INI file may be, so it cannot be read completely.
inline std::string SetsTextOver16MB() {
  std::string text = "[b0]\ntz=600\n";
  const std::string comment = "; " + std::string(1021, 'x') + "\n";
  text.reserve((17u << 20) + comment.size());
  while (text.size() < (17u << 20)) text += comment;
  return text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline bool IsDir(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// Environment variables set for the life of the object, then restored to
// what they were before the first Set.
class EnvGuard {
 public:
  EnvGuard() = default;
  EnvGuard(const char* name, const std::optional<std::string>& value) { Set(name, value); }
  ~EnvGuard() {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

  // nullopt (or nullptr) removes the variable.
  void Set(const char* name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  void Set(const char* name, const char* value) { Set(name, value ? std::optional<std::string>(value) : std::nullopt); }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};
