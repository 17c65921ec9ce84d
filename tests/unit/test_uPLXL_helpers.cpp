// String, file, INI, colour, logic and system helpers, EAN and Base64 of the
// utility unit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "lib/PlxIniFile.h"
#include "lib/uPLXL.h"
#include "tests/support/service_guards.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder for each test; dir_ ends with "/".
class TempDir : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) const { tmp_.Write(name, text); }
  std::string Read(const std::string& name) const { return ReadFile(dir_ + name); }
  TempFolder tmp_;
  const std::string dir_ = tmp_.path();
};

// ---------------------------------------------------------------------------
// TmyStr

TEST(StrHelpers, CutsAndReplacements) {
  // The true case picks the third argument and the false case the second, so the order is
  // condition, then the false text, then the true text.
  EXPECT_EQ(mystr.iff(true, "nie", "tak"), "tak");
  EXPECT_EQ(mystr.iff(false, "nie", "tak"), "nie");
  // Each CR and each LF becomes a space on its own, so "\r\n" yields two spaces and the length
  // stays the same.
  EXPECT_EQ(mystr.DeleteLineBreaks("a\r\nb\nc\r"), "a  b c ");
  EXPECT_EQ(mystr.DeleteSubStringInString("ab", "aabbx"), "x");  // removed until none is left
  EXPECT_EQ(mystr.DeleteSubStringInString("", "abc"), "abc");
  // Removal repeats: "aaaaa" loses "aa" twice, leaving "a". An empty pattern returns the text
  // unchanged rather than looping.
  EXPECT_EQ(mystr.DeleteSubStringInString("aa", "aaaaa"), "a");
  // Only spaces on the right are trimmed; leading and inner spaces stay.
  EXPECT_EQ(mystr.BezSpacjiZPrawej("  a b  "), "  a b");
  struct Case {
    const char* in;
    const char* first;
    int32_t words;
  } cases[] = {{"  ala ma;kota", "ala", 3}, {"ala", "ala", 1}, {"   ", "", 0}, {"", "", 0}, {";;", ";;", 0},
               {" a;b ", "a;b", 2},         {"x  y", "x", 2}};
  // FirstWord splits at spaces alone, so ";;" is its own first word. WordInString counts pieces
  // split by spaces or by the given separator and skips empty ones, which is why ";;" counts 0 and
  // " a;b " counts 2.
  for (const auto& c : cases) {
    EXPECT_EQ(mystr.FirstWord(c.in), c.first) << c.in;
    EXPECT_EQ(mystr.WordInString(c.in, ';'), c.words) << c.in;
  }
  EXPECT_TRUE(mystr.IsCharInString(';', "a;b"));
  EXPECT_FALSE(mystr.IsCharInString(';', ""));
  // Adjacent occurrences count too, so "a;b;;" has three.
  EXPECT_EQ(mystr.CountCharInStr(';', "a;b;;"), 3);
  EXPECT_EQ(mystr.CountCharInStr(';', ""), 0);
}

TEST(StrHelpers, WywalOstatniZnak) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a;", "a"}, {";", ";"}, {"a; ", "a"}, {"ab", "ab"}, {"a;;", "a;"}, {"   ", ""}, {"", ""}, {"; ", ";"}};
  // Trailing spaces go first. Then one separator at the end is dropped only when something
  // precedes it: "a;;" keeps one ';', a lone ";" stays, and "; " loses its space but keeps the
  // ';'.
  for (const auto& c : cases) EXPECT_EQ(mystr.WywalOstatniZnak(c.in, ';'), c.out) << '"' << c.in << '"';
}

TEST(StrHelpers, PiecesAndRepeats) {
  // Positions are 1-based, so index 3 starts at 'c'. Zero and negative indices act as 1, and an
  // index past the end gives an empty string.
  EXPECT_EQ(mystr.StrRestOf("abcdef", 3), "cdef");
  EXPECT_EQ(mystr.StrRestOf("abcdef", 1), "abcdef");
  EXPECT_EQ(mystr.StrRestOf("abcdef", 6), "f");
  EXPECT_EQ(mystr.StrRestOf("abcdef", 7), "");
  EXPECT_EQ(mystr.StrRestOf("abcdef", 0), "abcdef");
  EXPECT_EQ(mystr.StrRestOf("abcdef", -5), "abcdef");
  // A count above the length gives the whole text; zero and negative counts give "".
  EXPECT_EQ(mystr.StrLeft("abc", 2), "ab");
  EXPECT_EQ(mystr.StrLeft("abc", 5), "abc");
  EXPECT_EQ(mystr.StrLeft("abc", 0), "");
  EXPECT_EQ(mystr.StrLeft("abc", -1), "");
  // The text is repeated count times; zero or negative counts give "".
  EXPECT_EQ(mystr.stringof("ab", 3), "ababab");
  EXPECT_EQ(mystr.stringof("ab", 0), "");
  EXPECT_EQ(mystr.stringof("ab", -2), "");
  // The result is the text before the first separator, or the whole text when the separator is
  // absent.
  EXPECT_EQ(mystr.StrBefore(";", "a;b;c"), "a");
  EXPECT_EQ(mystr.StrBefore("#", "abc"), "abc");
}

TEST(StrHelpers, CharacterClasses) {
  struct Case {
    const char* s;
    bool digits, real, hex;
  } cases[] = {{"0123", true, true, true},    {"", false, false, false},   {"12a", false, false, true},
               {"1.5,2", false, true, false}, {"-1", false, false, false}, {"00FFaf", false, false, true},
               {"0xFF", false, false, false}, {" 1", false, false, false}, {"1g", false, false, false}};
  // StrIsAlpha accepts only non-empty runs of digits. StrIsRealAlpha also allows '.' and ',', but
  // no sign or space. StrIsHex accepts hex digits in either case without a "0x" prefix. An empty
  // string is false for all three.
  for (const auto& c : cases) {
    EXPECT_EQ(mystr.StrIsAlpha(c.s), c.digits) << c.s;
    EXPECT_EQ(mystr.StrIsRealAlpha(c.s), c.real) << c.s;
    EXPECT_EQ(mystr.StrIsHex(c.s), c.hex) << c.s;
  }
  EXPECT_TRUE(mystr.CharIsAlpha('7'));
  EXPECT_FALSE(mystr.CharIsAlpha('a'));  // digits only, whatever the name says
  EXPECT_TRUE(mystr.CharIsHex('f'));
  EXPECT_FALSE(mystr.CharIsHex('G'));
}

TEST(StrHelpers, StringLists) {
  const std::vector<std::string> src = {"a", "b", "c"};
  std::vector<std::string> dst = {"x"};
  // dst is replaced, not appended to: its "x" is gone and it holds the first two source lines.
  mystr.SL_copylines(src, dst, 2);
  EXPECT_EQ(dst, (std::vector<std::string>{"a", "b"}));
  // A count above the source size copies everything; zero or negative counts leave dst empty.
  mystr.SL_copylines(src, dst, 5);
  EXPECT_EQ(dst, src);
  mystr.SL_copylines(src, dst, 0);
  EXPECT_TRUE(dst.empty());
  dst = {"x"};
  mystr.SL_copylines(src, dst, -3);
  EXPECT_TRUE(dst.empty());
  std::vector<std::string> self = {"a", "b", "c"};
  // Source and destination may be the same vector, which is then cut to its first two lines.
  mystr.SL_copylines(self, self, 2);
  EXPECT_EQ(self, (std::vector<std::string>{"a", "b"}));

  std::vector<std::string> sl = {"b", "A", "a", "B", "ąb", "Ąb", "c", "ab"};
  // Duplicates compare case-insensitively, Polish letters included, and the first spelling in
  // input order survives: "A" over "a", "b" over "B", "ąb" over "Ąb". The sort puts "ąb" after
  // "c", so the order is not alphabetical by language rules.
  mystr.SL_Sort_RemoveDuplicate(sl);
  EXPECT_EQ(sl, (std::vector<std::string>{"A", "ab", "b", "c", "ąb"}));
  std::vector<std::string> empty;
  // An empty list stays empty without error.
  mystr.SL_Sort_RemoveDuplicate(empty);
  EXPECT_TRUE(empty.empty());
}

// ---------------------------------------------------------------------------
// Tmyfile

TEST(FileNames, MakeValidFileName) {
  struct Case {
    std::string in, out;
  } cases[] = {{"a b.txt", "a_b.txt"},
               {".x", "_.x"},
               {"", "-"},
               {"żółw.txt", "___w.txt"},
               {"a/b\\c:d", "a_b_c_d"},
               {"~x_y.Z9", "~x_y.Z9"},
               {".", "_."},
               {"../etc", "_.._etc"},
               {"\t", "_"}};
  // Each character outside ASCII letters, digits and "~_." becomes one '_', one per character even
  // for multi-byte letters, so "żół" gives three. A leading dot gets '_' in front, and an empty
  // name becomes "-".
  for (const auto& c : cases) EXPECT_EQ(myfile.MakeValidFileName(c.in), c.out) << c.in;
  // Results are cut to 255 bytes, and with a leading dot the added '_' counts toward that limit.
  EXPECT_EQ(myfile.MakeValidFileName(std::string(300, 'a')), std::string(255, 'a'));
  EXPECT_EQ(myfile.MakeValidFileName("." + std::string(300, 'a')).size(), 255u);
}

TEST(FileNames, PathsAndByteTexts) {
  // Only the last path component is swapped. A bare name is replaced whole, and a path ending in
  // '/' gets the new name appended.
  EXPECT_EQ(myfile.WymienPlikWSciezce("/a/b/c.txt", "d.ini"), "/a/b/d.ini");
  EXPECT_EQ(myfile.WymienPlikWSciezce("c.txt", "d.ini"), "d.ini");
  EXPECT_EQ(myfile.WymienPlikWSciezce("/x/", "y"), "/x/y");
  // A trailing '/' is added once; an empty path stays empty rather than becoming "/".
  EXPECT_EQ(myfile.ForceBackslash("/a/b"), "/a/b/");
  EXPECT_EQ(myfile.ForceBackslash("/a/b/"), "/a/b/");
  EXPECT_EQ(myfile.ForceBackslash(""), "");
  // The separator comes from the current format settings, so the expected texts are built from it
  // instead of a fixed character.
  const std::string sep = FormatSettings().ThousandSeparator;
  // Digits are grouped in threes from the right and the minus sign stays in front: -1234 gives
  // "-1", separator, "234".
  EXPECT_EQ(myfile.BajtyToStr(0), "0");
  EXPECT_EQ(myfile.BajtyToStr(999), "999");
  EXPECT_EQ(myfile.BajtyToStr(1234567), "1" + sep + "234" + sep + "567");
  EXPECT_EQ(myfile.BajtyToStr(-1234), "-1" + sep + "234");
}

TEST(Folders, FollowTheXdgEnvironment) {
  // Set with nullptr stands for an unset variable, as the fallback results below show.
  EnvGuard env;
  env.Set("HOME", "/home/tester");
  env.Set("XDG_CONFIG_HOME", nullptr);
  env.Set("XDG_DATA_HOME", nullptr);
  env.Set("TMPDIR", nullptr);
  // With the XDG variables unset, config falls back to HOME/.config/ and data to
  // HOME/.local/share/. Returned folders end with '/'.
  EXPECT_EQ(myfile.GetSpecialFolderPath(26), "/home/tester/.config/");
  EXPECT_EQ(myfile.GetSpecialFolderPath(35), "/home/tester/.local/share/");
  EXPECT_EQ(myfile.f_DaneAplikacji(), "/home/tester/.local/share/");
  // Without a user-dirs file, the documents folder is HOME/Documents/.
  EXPECT_EQ(myfile.f_MojeDokumenty(), "/home/tester/Documents/");
  // An id the helper does not map yields an empty string.
  EXPECT_EQ(myfile.GetSpecialFolderPath(7), "");
  // An unset TMPDIR falls back to /tmp/.
  EXPECT_EQ(myfile.f_FolderTemp(), "/tmp/");
  env.Set("XDG_CONFIG_HOME", "/cfg");
  env.Set("XDG_DATA_HOME", "/data/");
  env.Set("TMPDIR", "/scratch");
  // Absolute values of the variables win and get a trailing '/' when it is missing.
  EXPECT_EQ(myfile.GetSpecialFolderPath(26), "/cfg/");
  EXPECT_EQ(myfile.GetSpecialFolderPath(35), "/data/");
  EXPECT_EQ(myfile.f_FolderTemp(), "/scratch/");
  // relative values are not folders the user named
  env.Set("XDG_DATA_HOME", "rel/dir");
  env.Set("TMPDIR", "");
  // A relative XDG value and an empty TMPDIR are both ignored, so the HOME-based and /tmp/
  // defaults return.
  EXPECT_EQ(myfile.GetSpecialFolderPath(35), "/home/tester/.local/share/");
  EXPECT_EQ(myfile.f_FolderTemp(), "/tmp/");
  env.Set("HOME", nullptr);
  env.Set("XDG_DATA_HOME", nullptr);
  // With neither HOME nor the XDG variable, the data and documents folders are "".
  EXPECT_EQ(myfile.GetSpecialFolderPath(35), "");
  EXPECT_EQ(myfile.f_MojeDokumenty(), "");
}

TEST_F(TempDir, DocumentsFolderFromUserDirs) {
  EnvGuard env;
  env.Set("HOME", "/home/tester");
  // Points the config folder at the temporary folder, so the user-dirs.dirs written next is read
  // from there.
  env.Set("XDG_CONFIG_HOME", dir_.c_str());
  Write("user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Pulpit\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
  // The XDG_DOCUMENTS_DIR line is found among a comment and other entries, and "$HOME" is expanded
  // from the environment.
  EXPECT_EQ(myfile.f_MojeDokumenty(), "/home/tester/Dokumenty/");
  // Every missing parent is created, and a second call on an existing folder also returns true.
  EXPECT_TRUE(myfile.MakeDir(dir_ + "a/b/c"));
  EXPECT_TRUE(fs::is_directory(dir_ + "a/b/c"));
  EXPECT_TRUE(myfile.MakeDir(dir_ + "a/b/c"));  // already there
  Write("file", "x");
  // MakeDir fails when a plain file sits where a parent folder must be.
  EXPECT_FALSE(myfile.MakeDir(dir_ + "file/sub"));
}

TEST_F(TempDir, SizesOfFilesAndFolders) {
  Write("ten", std::string(10, 'x'));
  Write("twenty", std::string(20, 'x'));
  Write(".dotfile", std::string(3, 'x'));
  Write("sub/five", std::string(5, 'x'));
  Write("sub/deeper/one", "1");
  Write(".hidden/seven", std::string(7, 'x'));
  // The size is in bytes; a missing file, a folder or an empty path all give 0.
  EXPECT_EQ(myfile.RozmiarPliku(dir_ + "ten"), 10);
  EXPECT_EQ(myfile.RozmiarPliku(dir_ + "missing"), 0);
  EXPECT_EQ(myfile.RozmiarPliku(dir_ + "sub"), 0);
  EXPECT_EQ(myfile.RozmiarPliku(""), 0);
  // Without recursion only top-level files count, dot files included: 10 + 20 + 3 = 33.
  EXPECT_EQ(myfile.RozmiarKatalogu(dir_, false), 33);
  // Recursion adds sub/five and sub/deeper/one (33 + 5 + 1 = 39) but skips the ".hidden" folder,
  // so its seven bytes never count.
  EXPECT_EQ(myfile.RozmiarKatalogu(dir_, true), 39);
  // A missing folder sums to 0.
  EXPECT_EQ(myfile.RozmiarKatalogu(dir_ + "missing", true), 0);
  // the folder sum is 32 bits and wraps; a sparse file of 4 GiB + 10 adds 10
  { std::ofstream f(dir_ + "sub/huge", std::ios::binary); }
  fs::resize_file(dir_ + "sub/huge", (uint64_t{1} << 32) + 10);
  // The single-file size is 64 bits and keeps the full value, unlike the folder sum.
  EXPECT_EQ(myfile.RozmiarPliku(dir_ + "sub/huge"), (int64_t{1} << 32) + 10);
  EXPECT_EQ(myfile.RozmiarKatalogu(dir_, true), 49);
}

// Counts ProcessMessages calls so the test can check how often the delete helper makes them.
struct CountingServices : TPlxSystemServices {
  int processed = 0;
  void ProcessMessages() override { ++processed; }
};

TEST_F(TempDir, KasujzKataloguDeletesFilesAndEmptyFolders) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  Write(".keep", "k");
  Write("full/x", "x");
  Write(".hiddensub/y", "y");
  fs::create_directories(dir_ + "emptysub");
  fs::create_directories(dir_ + ".emptyhidden");
  CountingServices services;
  {
    // Installed only inside this block, so the count covers just these three calls.
    SystemServicesGuard installed(&services);
    // Plain non-dot files at the top level and empty non-dot subfolders are deleted. A missing
    // folder and an empty path delete nothing and add no calls.
    myfile.KasujzKatalogu(dir_);
    myfile.KasujzKatalogu(dir_ + "missing");
    myfile.KasujzKatalogu("");
  }
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) left.insert(e.path().filename().string());
  // Dot entries stay whether they are files or folders, and "full" stays because it is not empty;
  // its file is untouched since deletion does not recurse.
  EXPECT_EQ(left, (std::set<std::string>{".keep", "full", ".hiddensub", ".emptyhidden"}));
  EXPECT_TRUE(fs::exists(dir_ + "full/x"));
  EXPECT_EQ(services.processed, 2);  // once after each deleted file
}

TEST_F(TempDir, SetFileDateInLocalTime) {
  // SetFileDate reads the date as local time, so the zone set here decides the stored modification
  // time.
  TimeZoneGuard zone;
  zone.Set("UTC");
  Write("f", "x");
  EXPECT_TRUE(myfile.SetFileDate(dir_ + "f", EncodeDate(2020, 1, 2) + EncodeTime(3, 4, 5, 0)));
  struct stat st {};
  ASSERT_EQ(::stat((dir_ + "f").c_str(), &st), 0);
  // 2020-01-01 00:00 UTC is 1577836800; one day (86400) plus 3:04:05 (11045 seconds) gives
  // 1577934245.
  EXPECT_EQ(st.st_mtime, 1577934245);
  zone.Set("CET-1CEST,M3.5.0,M10.5.0/3");  // no tzdata needed
  EXPECT_TRUE(myfile.SetFileDate(dir_ + "f", EncodeDate(2020, 7, 1) + EncodeTime(12, 0, 0, 0)));
  ASSERT_EQ(::stat((dir_ + "f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1593597600);  // 10:00 UTC, summer time
  // A missing file and a NaN date both give false rather than throwing.
  EXPECT_FALSE(myfile.SetFileDate(dir_ + "missing", EncodeDate(2020, 1, 2)));
  EXPECT_FALSE(myfile.SetFileDate(dir_ + "f", std::nan("")));
}

TEST_F(TempDir, OneValueIniAccess) {
  const std::string ini = dir_ + "a.ini";
  // missing file: defaults
  EXPECT_FALSE(myfile.IniReadBool(ini, "s", "b"));
  // A missing file yields the defaults: false, the given integer and "".
  EXPECT_EQ(myfile.IniReadInteger(ini, "s", "i", 42), 42);
  EXPECT_EQ(myfile.IniReadString(ini, "s", "t"), "");
  Write("a.ini", "; top comment\r\n[Set]\r\nTz=10\r\n\r\n[other]\r\nk=v\r\n");
  // Section and key names match case-insensitively. "SET" and "set" reach "[Set]", "TZ" overwrites
  // "Tz" and keeps the file's spelling, and "pp" is added after the section's last key, before the
  // blank line.
  myfile.IniWriteInteger(ini, "SET", "pp", 7);
  myfile.IniWriteString(ini, "set", "TZ", "20");
  // A section that does not exist is appended at the end of the file, using the file's own CRLF
  // line ends.
  myfile.IniWriteBool(ini, "new", "flag", true);
  // one key changed or added, every other line, comment and line end kept
  EXPECT_EQ(Read("a.ini"), "; top comment\r\n[Set]\r\nTz=20\r\npp=7\r\n\r\n[other]\r\nk=v\r\n[new]\r\nflag=1\r\n");
  EXPECT_EQ(myfile.IniReadInteger(ini, "set", "tz", 0), 20);
  EXPECT_EQ(myfile.IniReadString(ini, "Other", "K"), "v");
  EXPECT_TRUE(myfile.IniReadBool(ini, "new", "FLAG"));
  Write("b.ini", "[s]\nhex=0x10\nword=abc\nt=true\nz=0\nbig=99999999999\n");
  const std::string b = dir_ + "b.ini";
  // A "0x" prefix is read as hex, so "0x10" gives 16.
  EXPECT_EQ(myfile.IniReadInteger(b, "s", "hex", 0), 16);
  // Text that is not a number, or a number too large for the result, falls back to the default.
  EXPECT_EQ(myfile.IniReadInteger(b, "s", "word", -1), -1);
  EXPECT_EQ(myfile.IniReadInteger(b, "s", "big", -1), -1);
  // "true" reads as true and "0" as false. "abc" is false, while "0x10", which parses as 16, is
  // true.
  EXPECT_TRUE(myfile.IniReadBool(b, "s", "t"));
  EXPECT_FALSE(myfile.IniReadBool(b, "s", "z"));
  EXPECT_FALSE(myfile.IniReadBool(b, "s", "word"));
  EXPECT_TRUE(myfile.IniReadBool(b, "s", "hex"));
}

TEST_F(TempDir, IniHelpersAgreeWithTheIniFileClass) {
  const std::string path = dir_ + "c.ini";
  // The helpers and TIniFile read each other's files. Values with spaces and Polish letters, and
  // names in different case, pass both ways.
  myfile.IniWriteString(path, "sekcja", "klucz", "wartość z blankiem");
  myfile.IniWriteInteger(path, "sekcja", "n", -5);
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("SEKCJA", "Klucz", ""), "wartość z blankiem");
  EXPECT_EQ(ini.ReadInteger("sekcja", "n", 0), -5);
  ini.WriteBool("sekcja", "b", true);
  ini.WriteString("x", "y", "z");
  EXPECT_TRUE(myfile.IniReadBool(path, "sekcja", "b"));
  EXPECT_EQ(myfile.IniReadString(path, "X", "Y"), "z");
}

TEST_F(TempDir, IniWriteFailureRaisesAndKeepsTheFile) {
  try {
    // A folder that does not exist raises EIniWriteError, whose text names the path followed by
    // the system error text.
    myfile.IniWriteString(dir_ + "no/such/folder.ini", "s", "k", "v");
    FAIL() << "no error";
  } catch (const EIniWriteError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Unable to write to " + dir_ + "no/such/folder.ini: nie ma takiego pliku ani folderu");
  }
  Write("ro.ini", "[s]\nk=old\n");
  if (::geteuid() != 0) {  // root writes anywhere
    // Without write permission on the folder, no new file can be created in it.
    fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_THROW(myfile.IniWriteString(dir_ + "ro.ini", "s", "k", "new"), EIniWriteError);
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
    // The failed write left the old contents in place.
    EXPECT_EQ(Read("ro.ini"), "[s]\nk=old\n");
  }
  // a file nobody may write is refused to root as well
  fs::permissions(dir_ + "ro.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_THROW(myfile.IniWriteString(dir_ + "ro.ini", "s", "k", "new"), EIniWriteError);
  EXPECT_EQ(Read("ro.ini"), "[s]\nk=old\n");
  // An empty path raises as well.
  EXPECT_THROW(myfile.IniWriteString("", "s", "k", "v"), EIniWriteError);
}

// ---------------------------------------------------------------------------
// TmyGraph

TEST(Graph, RandomColorUsesTheFiveColours) {
  // These are the five values RandomColor may return; red sits in the low byte, as the GrayScale
  // test shows.
  const std::set<TColor32> allowed = {0x00FF00, 0x0000FF, 0xFF0000, 0x008000, 0x808000};
  std::map<TColor32, int> seen;
  // 5000 draws give about 1000 per colour. The bound of 800 tolerates chance while still catching
  // a missing or rare colour.
  for (int i = 0; i < 5000; ++i) ++seen[mygraph.RandomColor()];
  EXPECT_EQ(seen.size(), 5u);
  for (const auto& [c, n] : seen) {
    EXPECT_TRUE(allowed.count(c)) << std::hex << c;
    EXPECT_GT(n, 800) << std::hex << c;  // about 1000 each
  }
}

TEST(Graph, GrayScaleWeights) {
  TPlxRasterImage img(4, 1);
  img.SetPixel(0, 0, 0x0000FF);  // red
  img.SetPixel(1, 0, 0xFFFFFF);
  img.SetPixel(2, 0, 0x1E140A);  // R 10, G 20, B 30
  img.SetPixel(3, 0, 0xFF0000);  // blue
  mygraph.GrayScale(img);
  // The weights are 77, 150 and 29 for R, G and B, summing to 256. For pixel 2: 10*77 + 20*150 +
  // 30*29 = 4640, and 4640 / 256 = 18. White gives 256*255/256 = 255.
  EXPECT_EQ(img.Pixel(0, 0), 0x4C4C4Cu);  // 77 * 255 / 256 = 76
  EXPECT_EQ(img.Pixel(1, 0), 0xFFFFFFu);
  EXPECT_EQ(img.Pixel(2, 0), 0x121212u);  // 4640 / 256 = 18
  EXPECT_EQ(img.Pixel(3, 0), 0x1C1C1Cu);  // 29 * 255 / 256 = 28
}

TEST(Graph, FitRectScalesDownOnlyAndCentres) {
  struct Case {
    int sw, sh, bw, bh;
    TPlxRect r;
  } cases[] = {{200, 100, 50, 50, {0, 12, 50, 25}},
               {100, 200, 50, 50, {12, 0, 25, 50}},
               {20, 10, 50, 50, {15, 20, 20, 10}},
               {50, 50, 50, 50, {0, 0, 50, 50}},
               {3, 1000, 10, 10, {4, 0, 1, 10}},
               {0, 10, 10, 10, {}},
               {10, 10, 0, 10, {}},
               {100, 30, 40, 40, {0, 14, 40, 12}}};
  for (const auto& c : cases) {
    // The source is scaled down to fit the box, keeping its aspect ratio and never growing, then
    // centred with integer halves. 200x100 in 50x50 becomes 50x25 at top (50-25)/2 = 12, 20x10
    // keeps its size at (15,20), and 3x1000 keeps width 1 at left (10-1)/2 = 4. A zero source or
    // box size gives an empty rect.
    const TPlxRect r = FitRect(c.sw, c.sh, c.bw, c.bh);
    EXPECT_EQ(r, c.r) << c.sw << "x" << c.sh << " in " << c.bw << "x" << c.bh << ": " << r.Left << "," << r.Top << ","
                      << r.Width << "," << r.Height;
  }
}

TEST(Graph, MiniaturkaFillsAndCentres) {
  TPlxRasterImage src(4, 2, 0x0000FF);
  TPlxRasterImage thumb(4, 4, 0x123456);
  // The 4x2 source fits the 4x4 thumbnail at full width and is centred on rows 1 and 2. Rows 0 and
  // 3 get the background given as the third argument, replacing the old 0x123456.
  mygraph.miniaturka(src, thumb, 0xFF0000);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(thumb.Pixel(x, y), (y == 1 || y == 2) ? 0x0000FFu : 0xFF0000u) << x << "," << y;
  TPlxRasterImage empty;
  // An empty source fills the whole thumbnail with the background.
  mygraph.miniaturkaBmp(empty, thumb, 0x00FF00);
  EXPECT_EQ(thumb.Pixel(1, 1), 0x00FF00u);
}

TEST_F(TempDir, FileExistAndGraph) {
  // The extension match ignores case and covers jpg, jpeg and bmp. Png, no extension, and ".jpg"
  // that is not the last extension are rejected.
  for (const char* name : {"a.JPG", "b.jpeg", "c.Bmp", "d.png", "e", "f.jpg.txt"}) Write(name, "x");
  fs::create_directories(dir_ + "folder.jpg");
  EXPECT_TRUE(mygraph.FileExistAndGraph(dir_ + "a.JPG"));
  EXPECT_TRUE(mygraph.FileExistAndGraph(dir_ + "b.jpeg"));
  EXPECT_TRUE(mygraph.FileExistAndGraph(dir_ + "c.Bmp"));
  EXPECT_FALSE(mygraph.FileExistAndGraph(dir_ + "d.png"));
  EXPECT_FALSE(mygraph.FileExistAndGraph(dir_ + "e"));
  EXPECT_FALSE(mygraph.FileExistAndGraph(dir_ + "f.jpg.txt"));
  // A folder with an image extension, a missing file and an empty path are false too.
  EXPECT_FALSE(mygraph.FileExistAndGraph(dir_ + "folder.jpg"));
  EXPECT_FALSE(mygraph.FileExistAndGraph(dir_ + "missing.jpg"));
  EXPECT_FALSE(mygraph.FileExistAndGraph(""));
}

// ---------------------------------------------------------------------------
// TmyLogic

TEST(Logic, BitsAndTexts) {
  // The argument order matches iff: false text first, then true text.
  EXPECT_EQ(mylogic.BoolTxt(true, "nie", "tak"), "tak");
  EXPECT_EQ(mylogic.BoolTxt(false, "nie", "tak"), "nie");
  const std::array<bool, 8> bits = mylogic.ByteToBin(0b10100001);
  // Index 0 holds the least significant bit, so 0b10100001 sets indices 0, 5 and 7.
  EXPECT_EQ(bits, (std::array<bool, 8>{true, false, false, false, false, true, false, true}));
  // ByteToBin and BinToByte invert each other for all 256 values.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(mylogic.BinToByte(mylogic.ByteToBin(static_cast<uint8_t>(b))), b);
  EXPECT_TRUE(mylogic.TestBit(5, 0));
  EXPECT_FALSE(mylogic.TestBit(5, 1));
  // Bits are counted over 64 bits: -1 has bit 63 set, while indices 64 and -1 are out of range and
  // read false.
  EXPECT_TRUE(mylogic.TestBit(-1, 63));
  EXPECT_FALSE(mylogic.TestBit(-1, 64));
  EXPECT_FALSE(mylogic.TestBit(-1, -1));
  EXPECT_EQ(mylogic.ChangeBit(5, 1, true), 7);
  EXPECT_EQ(mylogic.ChangeBit(5, 0, false), 4);
  EXPECT_EQ(mylogic.ChangeBit(5, 0, true), 5);
  // Setting bit 63 gives the sign bit, INT64_MIN. Out-of-range indices return the value unchanged.
  EXPECT_EQ(mylogic.ChangeBit(0, 63, true), INT64_MIN);
  EXPECT_EQ(mylogic.ChangeBit(5, 64, true), 5);
  EXPECT_EQ(mylogic.ChangeBit(5, -2, false), 5);
}

// ---------------------------------------------------------------------------
// TmySystem over recorded services

struct FakeServices : TPlxSystemServices {
  // Each request is stored as text so tests can compare the exact order of calls.
  std::vector<std::string> calls;
  // The second monitor sits right of the first and 100 pixels higher, so offsets are checked on
  // both axes.
  std::vector<TPlxRect> monitors = {{0, 0, 1920, 1080}, {1920, -100, 1280, 1024}};
  std::vector<TPlxRect> work = {{0, 0, 1920, 1040}, {1920, -100, 1280, 1000}};
  // Bounds uses at(), so asking for a handle never stored here throws.
  std::map<TPlxHandle, TPlxRect> bounds;
  TPlxRect client;
  // The fixed cursor position that GoPopup opens at.
  TPlxPoint cursor{300, 200};
  // Sleep time is summed in milliseconds rather than recorded as calls.
  int slept = 0;

  bool OpenDocument(const std::string& t) override {
    calls.push_back("doc " + t);
    return true;
  }
  bool OpenDocumentEx(const std::string& t, const std::string& p, const std::string& d) override {
    calls.push_back("ex " + t + "|" + p + "|" + d);
    return true;
  }
  bool OpenUrl(const std::string& a) override {
    calls.push_back("url " + a);
    return true;
  }
  int MonitorCount() const override { return static_cast<int>(monitors.size()); }
  TPlxRect MonitorRect(int nr) const override { return monitors.at(static_cast<size_t>(nr)); }
  TPlxRect WorkArea(int nr) const override { return work.at(static_cast<size_t>(nr)); }
  TPlxPoint CursorPos() const override { return cursor; }
  void ProcessMessages() override { calls.push_back("process"); }
  void SetWaitCursor(bool on) override { calls.push_back(on ? "wait on" : "wait off"); }
  void Sleep(int ms) override { slept += ms; }
  TPlxRect Bounds(TPlxHandle w) const override { return bounds.at(w); }
  void SetBounds(TPlxHandle w, const TPlxRect& r) override { bounds[w] = r; }
  TPlxRect ClientRect(TPlxHandle) const override { return client; }
  void PopupAt(TPlxHandle, TPlxPoint at) override {
    calls.push_back("popup " + std::to_string(at.X) + "," + std::to_string(at.Y));
  }
};

class SystemHelpers : public ::testing::Test {
 protected:
  FakeServices fake_;
  SystemServicesGuard installed_{&fake_};
  // Only the addresses of these ints matter, as window handles; their values are never read.
  int form_ = 0, panel_ = 0, menu_ = 0;  // their addresses are the handles
};

TEST_F(SystemHelpers, OpeningDocumentsAndAddresses) {
  // An empty target fails without reaching the services.
  EXPECT_FALSE(mysystem.execute(""));
  EXPECT_TRUE(mysystem.execute("/x/raport.pdf"));
  EXPECT_TRUE(mysystem.executeEx("/usr/bin/prog", "-a 'b c'", "/tmp"));
  struct Case {
    const char* in;
    const char* opened;
  } cases[] = {{"www.x.pl", "www.x.pl"},         {"WWW.X.PL", "WWW.X.PL"}, {"http://a.pl", "http://a.pl"},
               {"HTTPS://a.pl", "HTTPS://a.pl"}, {"x.pl", "http://x.pl"},  {"ftp://a", "http://ftp://a"},
               {"httpx.pl", "http://httpx.pl"}};
  for (const auto& c : cases) EXPECT_TRUE(mysystem.execute_www(c.in));
  // An empty address fails and records nothing, as the expected list shows.
  EXPECT_FALSE(mysystem.execute_www(""));
  std::vector<std::string> expected = {"doc /x/raport.pdf", "ex /usr/bin/prog|-a 'b c'|/tmp"};
  for (const auto& c : cases) expected.push_back(std::string("url ") + c.opened);
  EXPECT_EQ(fake_.calls, expected);
}

TEST_F(SystemHelpers, PlacingFormsAndPanels) {
  fake_.bounds[&form_] = {10, 10, 400, 300};
  // The form is centred on the monitor rect, not the work area: (1920-400)/2 = 760 and
  // (1080-300)/2 = 390.
  mysystem.FormCenter(&form_, 0);
  EXPECT_EQ(fake_.bounds[&form_], (TPlxRect{760, 390, 400, 300}));
  mysystem.FormCenter(&form_, 1);  // on the second monitor, not on the first
  // The monitor origin is added: 1920 + (1280-400)/2 and -100 + (1024-300)/2.
  EXPECT_EQ(fake_.bounds[&form_], (TPlxRect{1920 + 440, -100 + 362, 400, 300}));
  mysystem.FormCenter(&form_, 2);
  mysystem.FormCenter(&form_, -1);
  mysystem.FormCenter(nullptr, 0);
  // An out-of-range monitor, a negative one and a null handle leave the bounds as they were.
  EXPECT_EQ(fake_.bounds[&form_], (TPlxRect{2360, 262, 400, 300}));
  mysystem.FormMaxi(&form_, 1);
  // FormMaxi sets the bounds to the monitor's work area; an out-of-range monitor changes nothing.
  EXPECT_EQ(fake_.bounds[&form_], fake_.work[1]);
  mysystem.FormMaxi(&form_, 5);
  EXPECT_EQ(fake_.bounds[&form_], fake_.work[1]);
  fake_.client = {0, 0, 500, 400};
  fake_.bounds[&panel_] = {3, 3, 100, 50};
  mysystem.PanelCenterForm(&form_, &panel_);
  // The panel is centred in the form's client rect: (500-100)/2 = 200 and (400-50)/2 = 175.
  EXPECT_EQ(fake_.bounds[&panel_], (TPlxRect{200, 175, 100, 50}));
  mysystem.GoPopup(&menu_);
  mysystem.GoPopup(nullptr);
  // The popup opens at the cursor, and a null menu is skipped.
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"popup 300,200"}));
}

TEST_F(SystemHelpers, WaitWithProcess) {
  // Each of the three steps sleeps 100 ms and processes messages once. With true, the wait cursor
  // is switched on before the steps and off after them.
  mysystem.WaitWithProcess(3, true);
  EXPECT_EQ(fake_.slept, 300);
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"wait on", "process", "process", "process", "wait off"}));
  fake_.calls.clear();
  mysystem.WaitWithProcess(2, false);
  mysystem.WaitWithProcess(-4, false);
  // A negative count does nothing: 300 + 2*100 = 500.
  EXPECT_EQ(fake_.slept, 500);
  EXPECT_EQ(fake_.calls, (std::vector<std::string>{"process", "process"}));
}

TEST_F(SystemHelpers, TaskBarHeight) {
  struct Case {
    TPlxRect screen, work;
    int height;
  } cases[] = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 40},   // bottom
               {{0, 0, 1920, 1080}, {0, 30, 1920, 1050}, 30},  // top
               {{0, 0, 1920, 1080}, {60, 0, 1860, 1080}, 0},   // side
               {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 0}};   // hidden
  for (const auto& c : cases) {
    fake_.monitors = {c.screen};
    fake_.work = {c.work};
    // The result is monitor height minus work-area height while the work area keeps the full
    // width. A bar at the side gives 0.
    EXPECT_EQ(mysystem.GetTaskBarHeight(), c.height);
  }
  fake_.monitors.clear();
  // With no monitors the height is 0.
  EXPECT_EQ(mysystem.GetTaskBarHeight(), 0);
}

TEST(SystemHeadless, NothingOpensWithoutAWindowingSystem) {
  // With no services installed, requests fail or return 0, and window calls do nothing instead of
  // crashing.
  SystemServicesGuard headless(nullptr);
  EXPECT_FALSE(mysystem.execute("/x"));
  EXPECT_FALSE(mysystem.execute_www("www.x.pl"));
  EXPECT_EQ(mysystem.GetTaskBarHeight(), 0);
  int form = 0;
  mysystem.FormCenter(&form, 0);
  mysystem.WaitWithProcess(0, true);
}

// ---------------------------------------------------------------------------
// EAN

TEST(Ean, Validators) {
  struct Case {
    const char* code;
    bool valid;
  } ean13[] = {{"4006381333931", true},   {"5901234123457", true},   {"4006381333932", false},
               {"400638133393", false},   {"400638133393a", false},  {"", false},
               {"40063813339310", false}, {" 4006381333931", false}, {"0000000000000", true}};
  // A code needs exactly 13 digits and a correct check digit. A leading space, a letter, 12 digits
  // or 14 digits all fail, and all zeros pass because its check digit is 0.
  for (const auto& c : ean13) EXPECT_EQ(code_ean.EAN13Validator(c.code), c.valid) << c.code;
  // EAN-8 has its own eight-digit rule, so a valid 13-digit code is rejected.
  EXPECT_TRUE(code_ean.EAN8Validator("96385074"));
  EXPECT_TRUE(code_ean.EAN8Validator("73513537"));
  EXPECT_FALSE(code_ean.EAN8Validator("96385075"));
  EXPECT_FALSE(code_ean.EAN8Validator("9638507"));
  EXPECT_FALSE(code_ean.EAN8Validator("4006381333931"));
}

TEST(Ean, CreateAndDecodeIds) {
  // The code is "2", then the id padded to 11 digits, then a check digit. For 12345, odd positions
  // sum to 2+0+0+0+2+4 = 8 and even positions to (0+0+0+1+3+5)*3 = 27. The total 35 gives check
  // digit 10-5 = 5; for id 0 the total is 2, giving 8.
  EXPECT_EQ(code_ean.Ean13Create(12345), "2000000123455");
  EXPECT_EQ(code_ean.Ean13Create(0), "2000000000008");
  // Each id round-trips: the code has 13 digits, validates, and decodes back to the same id.
  for (int64_t id : {0LL, 1LL, 12345LL, 999999LL, 2147483599LL}) {
    const std::string code = code_ean.Ean13Create(id);
    EXPECT_EQ(code.size(), 13u);
    EXPECT_TRUE(code_ean.EAN13Validator(code)) << code;
    EXPECT_EQ(code_ean.Ean13IDEncode(code), id) << code;
  }
  // Decoding returns -1 for these larger ids, even though Create still builds a valid code for
  // them.
  EXPECT_EQ(code_ean.Ean13IDEncode(code_ean.Ean13Create(2147483600)), -1);
  EXPECT_EQ(code_ean.Ean13IDEncode(code_ean.Ean13Create(9999999999LL)), -1);
  // Decoding does not need the "2" prefix, only a valid code.
  EXPECT_EQ(code_ean.Ean13IDEncode("4006381333931"), 638133393);  // digits 2..12
  // A wrong check digit or empty text gives -1.
  EXPECT_EQ(code_ean.Ean13IDEncode("4006381333932"), -1);
  EXPECT_EQ(code_ean.Ean13IDEncode(""), -1);
  // Create refuses negative ids and ids of 10000000000 or more, returning "".
  EXPECT_EQ(code_ean.Ean13Create(-1), "");
  EXPECT_EQ(code_ean.Ean13Create(10000000000LL), "");
}

// ---------------------------------------------------------------------------
// Base64

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, coded] : vectors) {
    // Output is padded with '=' to a multiple of four characters, and decoding restores the exact
    // input.
    EXPECT_EQ(Base64Encode(plain), coded);
    EXPECT_EQ(Base64Decode(coded), plain);
  }
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // Every byte value from 0 to 255 survives the round trip, so text is treated as raw bytes.
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
  EXPECT_EQ(Base64Encode("\xFF\xFE"), "//4=");
  // Non-ASCII text is encoded as its UTF-8 bytes.
  EXPECT_EQ(Base64Encode("zażółć"), "emHFvMOzxYLEhw==");
}

TEST(Base64, MalformedTextRaises) {
  // Missing or extra padding, a character outside the alphabet, padding in the middle or alone,
  // and a line break all raise.
  for (const char* bad : {"Zg=", "Zm9vY", "Zm9v!A==", "Z===", "Zg==Zm8=", "Zm=v", "====", "Zm9v\nYg=="}) {
    try {
      Base64Decode(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const EBase64Error& e) {
      // Every failure carries the same fixed message.
      EXPECT_STREQ(e.what(), "Base64: Incorrect string format") << bad;
    }
  }
}

}  // namespace
