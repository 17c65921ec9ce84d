// INI files on disk under hostile conditions: files that cannot be read
// completely, FIFOs, folders, read-only files, symbolic links, temporary files
// of a killed write. What a file holds is never lost and nothing blocks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "lib/PlxIniFile.h"
#include "lib/PlxWholeFile.h"
#include "tests/support/service_guards.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSetA = "; zestaw A\n[b0]\ntz=600\npp=11\n";

// The state of a path as far as a write could change it.
struct Snapshot {
  bool exists = false;
  mode_t type = 0;
  mode_t mode = 0;
  off_t size = 0;
  std::string head;  // the first 64 KiB of a regular file
  std::string link;  // the text of a symbolic link
};

Snapshot Take(const std::string& path) {
  Snapshot s;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.type = st.st_mode & S_IFMT;
  s.mode = st.st_mode & 07777;
  s.size = st.st_size;
  if (S_ISREG(st.st_mode)) s.head = ReadFile(path).substr(0, 64 << 10);
  if (S_ISLNK(st.st_mode)) s.link = fs::read_symlink(path).string();
  return s;
}

bool Same(const Snapshot& a, const Snapshot& b) {
  return a.exists == b.exists && a.type == b.type && a.mode == b.mode && a.size == b.size && a.head == b.head &&
         a.link == b.link;
}

// Entries of a folder other than the ones named, sorted.
std::vector<std::string> Others(const std::string& folder, std::initializer_list<std::string> known) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

class StoredFiles : public ::testing::Test {
 protected:
  TempFolder tmp;
  const std::string dir = tmp.path();

  std::string Huge(const std::string& name) { return tmp.Write(name, SetsTextOver16MB()); }
};

TEST_F(StoredFiles, WhatCannotBeReadCompletelyIsNeverReplaced) {
  struct Fixture {
    const char* what;
    std::function<std::string()> make;
    int32_t tzShown = 480;  // what a read for display gives
  };
  const Fixture fixtures[] = {
      {"over 16 MB", [&] { return Huge("huge.ini"); }},
      {"a FIFO",
       [&] {
         const std::string p = dir + "fifo.ini";
         ::mkfifo(p.c_str(), 0644);
         return p;
       }},
      {"a folder",
       [&] {
         tmp.Mkdir("folder.ini");
         return dir + "folder.ini";
       }},
      {"read-only (0444)",
       [&] {
         const std::string p = tmp.Write("ro.ini", kSetA);
         ::chmod(p.c_str(), 0444);
         return p;
       },
       600},
      {"a link to a FIFO",
       [&] {
         ::mkfifo((dir + "fifo2").c_str(), 0644);
         fs::create_symlink("fifo2", dir + "fifolink.ini");
         return dir + "fifolink.ini";
       }},
  };
  for (const Fixture& f : fixtures) {
    const std::string path = f.make();
    const Snapshot before = Take(path);
    ASSERT_TRUE(before.exists) << f.what;
    // reading for display never blocks; what cannot be read gives the default
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("b0", "tz", 480), f.tzShown) << f.what;
    try {
      ini.WriteInteger("b1", "tz", 700);
      ADD_FAILURE() << f.what << ": written";
    } catch (const EIniFileException& e) {
      // the text every stored file's failure shows, then the reason in Polish words
      const std::string what = f.what;
      const char* reason = what == "over 16 MB"         ? "plik jest za duży"
                           : what == "a folder"         ? "to jest folder"
                           : what == "read-only (0444)" ? "brak uprawnień"
                                                        : "to nie jest zwykły plik";
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + path + ": " + reason) << f.what;
    }
    TMemIniFile mem(path);
    mem.WriteInteger("b1", "tz", 700);
    EXPECT_THROW(mem.UpdateFile(), EIniFileException) << f.what;
    EXPECT_TRUE(Same(Take(path), before)) << f.what;
  }
  // and no temporary file stays behind
  EXPECT_EQ(Others(dir, {"huge.ini", "fifo.ini", "folder.ini", "ro.ini", "fifo2", "fifolink.ini"}),
            std::vector<std::string>{});
}

TEST_F(StoredFiles, AFileWithoutReadPermissionLosesNothing) {
  const std::string path = tmp.Write("wo.ini", kSetA);
  ::chmod(path.c_str(), 0200);
  TIniFile ini(path);
  bool written = true;
  try {
    ini.WriteInteger("b1", "tz", 700);
  } catch (const EIniFileException&) {
    written = false;
  }
  ::chmod(path.c_str(), 0600);
  // refused where the file cannot be read; root reads it and keeps it whole
  if (written)
    EXPECT_EQ(ReadFile(path), std::string(kSetA) + "[b1]\ntz=700\n");
  else
    EXPECT_EQ(ReadFile(path), kSetA);
  EXPECT_EQ(written, ::geteuid() == 0);
}

TEST_F(StoredFiles, SymbolicLinksAreWrittenThroughAndStay) {
  const std::string real = tmp.Write("data/real.ini", kSetA);
  tmp.Mkdir("conf");
  fs::create_symlink("../data/real.ini", dir + "conf/sets.ini");  // relative, in another folder
  fs::create_symlink(dir + "conf/sets.ini", dir + "chain.ini");   // a link to the link
  fs::create_symlink("data/new.ini", dir + "dangling.ini");       // points at nothing yet

  TIniFile(dir + "conf/sets.ini").WriteInteger("b1", "tz", 700);
  TIniFile(dir + "chain.ini").WriteInteger("b1", "pp", 5);
  TIniFile(dir + "dangling.ini").WriteInteger("b0", "tz", 1);

  EXPECT_EQ(ReadFile(real), std::string(kSetA) + "[b1]\ntz=700\npp=5\n");
  EXPECT_EQ(fs::read_symlink(dir + "conf/sets.ini"), "../data/real.ini");
  EXPECT_EQ(fs::read_symlink(dir + "chain.ini"), dir + "conf/sets.ini");
  EXPECT_TRUE(fs::is_symlink(dir + "dangling.ini"));
  EXPECT_EQ(ReadFile(dir + "data/new.ini"), "[b0]\ntz=1\n");
  EXPECT_EQ(Others(dir + "conf", {"sets.ini"}), std::vector<std::string>{});
  EXPECT_EQ(Others(dir + "data", {"real.ini", "new.ini"}), std::vector<std::string>{});
  EXPECT_EQ(LinkTarget(dir + "chain.ini"), dir + "conf/../data/real.ini");
}

TEST_F(StoredFiles, AReplaceKeepsThePermissions) {
  const std::string path = tmp.Write("p.ini", kSetA);
  ::chmod(path.c_str(), 0640);
  TIniFile(path).WriteInteger("b1", "tz", 700);
  EXPECT_EQ(Take(path).mode, 0640u);
  {
    UmaskGuard mask(022);
    TIniFile(dir + "new.ini").WriteInteger("b1", "tz", 700);
  }
  EXPECT_EQ(Take(dir + "new.ini").mode, 0644u);
}

TEST_F(StoredFiles, TemporaryFilesOfAKilledWriteAreRemovedByTheNextOne) {
  const std::string path = tmp.Write("sets.ini", kSetA);
  tmp.Write(".sets.ini-Ab3xY9", "[b0]\ntz=1\n");  // a write killed before its rename
  tmp.Write(".sets.ini-Held42", "");              // a write still running holds its lock
  tmp.Write(".sets.ini-toolong", "");             // not a name a write makes
  tmp.Write(".other.ini-Ab3xY9", "");             // another file's
  const int held = ::open((dir + ".sets.ini-Held42").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  TIniFile(path).WriteInteger("b1", "tz", 700);
  ::close(held);
  EXPECT_EQ(Others(dir, {"sets.ini"}),
            (std::vector<std::string>{".other.ini-Ab3xY9", ".sets.ini-Held42", ".sets.ini-toolong"}));
}

TEST_F(StoredFiles, ReadingTellsMissingFromUnreadable) {
  using R = WholeFileRead;
  tmp.Write("ok.ini", kSetA);
  tmp.Write("empty.ini", "");
  ::mkfifo((dir + "fifo").c_str(), 0644);
  fs::create_symlink("nowhere", dir + "dangling");
  fs::create_symlink("ok.ini", dir + "link");
  struct Case {
    std::string path;
    R expected;
    const char* text;
  };
  const Case cases[] = {
      {dir + "ok.ini", R::Read, kSetA},
      {dir + "link", R::Read, kSetA},
      {dir + "empty.ini", R::Read, ""},
      {dir + "none.ini", R::Missing, ""},
      {dir + "no/such/folder.ini", R::Missing, ""},
      {dir + "dangling", R::Missing, ""},
      {"", R::Missing, ""},
      {dir + "fifo", R::Unreadable, ""},
      {dir, R::Unreadable, ""},
      {"/dev/null", R::Unreadable, ""},
      {"/proc/self/mem", R::Unreadable, ""},  // a regular file whose read fails
      {Huge("huge.ini"), R::Unreadable, ""},
  };
  for (const Case& c : cases) {
    std::string text = "stale";
    EXPECT_EQ(ReadWholeFileChecked(c.path, text, 16 << 20), c.expected) << c.path;
    EXPECT_EQ(text, c.text) << c.path;
  }
  std::string text;
  EXPECT_EQ(ReadWholeFileChecked(dir + "ok.ini", text, 4), R::Unreadable);
}

}  // namespace
