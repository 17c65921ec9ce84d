// The two stored parameter sets in "sets.ini": load, store, the comparison
// and damaged or unwritable files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "app/model/calc_model.h"
#include "core/uPLX_Lang.h"
#include "lib/PlxWholeFile.h"
#include "mes/uMES_PLX.h"
#include "tests/support/service_guards.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void WriteText(const fs::path& p, const std::string& s) {
  std::ofstream f(p, std::ios::binary);
  f << s;
}

class CalcSets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadMesPhrases(plx_lang()); }
  TempFolder tmp;
  const fs::path dir = tmp.dir();
  const fs::path path = dir / "sets.ini";
};

TEST_F(CalcSets, WithoutAFileDefaultsFillInputsAndComparison) {
  Tcalc_model m(path.string());
  int sets = 0;
  m.OnSets = [&] { ++sets; };
  // eight inputs change, each recomputing; the window hears of the whole set once
  std::vector<std::string> results;
  m.OnResult = [&] { results.push_back(m.summary); };
  m.LoadSet(0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0],
            "suma czasów: <b>04:40:00</b>     czas nierozliczony ( czas zamówiony - suma ): <b>03:20:00</b><br>");
  const CalcInputs& in = m.in;
  EXPECT_EQ(in.tz, 480);
  EXPECT_EQ(in.pp, 60);
  EXPECT_EQ(in.pnp, 10);
  EXPECT_EQ(in.aw, 10);
  EXPECT_EQ(in.pz, 20);
  EXPECT_EQ(in.pzv, 10);
  EXPECT_EQ(in.pzm, 1);
  EXPECT_EQ(in.ecp, 180);
  EXPECT_EQ(in.count, 100);
  EXPECT_EQ(in.braki, 1);
  EXPECT_EQ(in.kr, 1);
  EXPECT_EQ(in.occ, 2.0);
  EXPECT_EQ(in.law, 2);  // no set holds it
  EXPECT_EQ(sets, 1);
  EXPECT_FALSE(fs::exists(path));  // loading never writes
  // the comparison: 750 minutes of durations against 480 ordered, no good products
  for (const TMesOEE* o : {&m.oeek1, &m.oeek2}) {
    EXPECT_EQ(o->COP.czas_zamowiony, 480 * 60);
    EXPECT_EQ(o->dwe.status_time->STData.times[slotPP], 480 * 60);
    EXPECT_EQ(o->dwe.status_time->STData.times[slotPN], 60 * 60);
    EXPECT_EQ(o->dwe.status_time->STData.times[slotNz], (480 - 750) * 60);
    EXPECT_EQ(o->J.Procent, 0.0f);
    EXPECT_EQ(o->dwe.status_time->STData.counts[slotAW], 0);
  }
}

TEST_F(CalcSets, StoreAndLoadBackReproducesTheInputs) {
  Tcalc_model m(path.string());
  m.in = CalcInputs{};
  m.in.tz = 600;
  m.in.pp = 11;
  m.in.pz = 12;
  m.in.pzm = 0;
  m.in.pzv = 13;
  m.in.pnp = 14;
  m.in.aw = 15;
  m.in.law = 7;
  m.in.ecp = 400;
  m.in.count = 5000;
  m.in.braki = 17;
  m.in.kr = 4;
  m.in.occ = 2.35;
  m.SaveSet(1);
  EXPECT_EQ(m.actb, 0);  // storing does not move the marker
  EXPECT_EQ(
      ReadText(path),
      "[b1]\ntz=600\npp=11\npnp=14\naw=15\necp=400\npz=12\npzv=13\npzm=0\ncount=5000\nbraki=17\nkr=4\nocc=2.35\n");
  EXPECT_EQ(m.oeek2.COP.czas_zamowiony, 600 * 60);

  const CalcInputs stored = m.in;
  Tcalc_model other(path.string());
  other.in.law = 3;
  other.LoadSet(1);
  EXPECT_EQ(other.actb, 1);
  EXPECT_EQ(other.in.tz, stored.tz);
  EXPECT_EQ(other.in.pp, stored.pp);
  EXPECT_EQ(other.in.pz, stored.pz);
  EXPECT_EQ(other.in.pzm, stored.pzm);
  EXPECT_EQ(other.in.pzv, stored.pzv);
  EXPECT_EQ(other.in.pnp, stored.pnp);
  EXPECT_EQ(other.in.aw, stored.aw);
  EXPECT_EQ(other.in.ecp, stored.ecp);
  EXPECT_EQ(other.in.count, stored.count);
  EXPECT_EQ(other.in.braki, stored.braki);
  EXPECT_EQ(other.in.kr, stored.kr);
  EXPECT_EQ(other.in.occ, stored.occ);
  EXPECT_EQ(other.in.law, 3);  // keeps its current value
  other.SaveSet(0);
  EXPECT_EQ(other.actb, 1);
}

TEST_F(CalcSets, AutoOptionReplacesTheLoadedEffectiveTime) {
  WriteText(path, "[b0]\necp=50\ncount=9000\nkr=1\nocc=2\n");
  Tcalc_model m(path.string());
  m.autoCalc = true;
  m.LoadSet(0);
  EXPECT_EQ(m.in.ecp, 300);  // computed from the loaded count, kr and occ
}

TEST_F(CalcSets, ValuesOutsideTheFieldsAndUnreadableValues) {
  WriteText(path,
            "; kept\n[B0]\nPP=20000000\npzm=5\nocc=2,5\nTZ=0x1E0\ncount=abc\nbraki=99999999999\n[b1]\npp = 10 \n");
  Tcalc_model m(path.string());
  m.LoadSet(0);
  EXPECT_EQ(m.in.pp, 9999999);  // limited by the field
  EXPECT_EQ(m.in.pzm, -1);      // no selection
  EXPECT_EQ(m.in.occ, 2.0);     // a comma is unreadable
  EXPECT_EQ(m.in.tz, 480);      // hexadecimal 0x1E0
  EXPECT_EQ(m.in.count, 100);   // not a number: the default
  EXPECT_EQ(m.in.braki, 1);     // too large for an integer: the default
  // the comparison uses the values as read
  EXPECT_EQ(m.sk1.STData.times[slotPP], int64_t{20000000} * 60);
  EXPECT_EQ(m.oeek1.dwe.przezbrajanie_tryb, 5);
  EXPECT_EQ(m.sk2.STData.times[slotPP], 600);
}

TEST_F(CalcSets, WriteKeepsOtherLinesAndComments) {
  WriteText(path, "; my notes\r\n[other]\r\nx=1\r\n\r\n[b0]\r\ntz=100\r\nextra=keep\r\n");
  Tcalc_model m(path.string());
  m.SaveSet(0);
  const std::string text = ReadText(path);
  EXPECT_EQ(text.rfind("; my notes\r\n[other]\r\nx=1\r\n\r\n[b0]\r\ntz=480\r\nextra=keep\r\npp=35\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("occ=2\r\n"), std::string::npos);
}

TEST_F(CalcSets, GarbageNeverCrashes) {
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 7919) % 256));
  junk += "\n[b0]\ntz=\xff\xfe\nocc=1e308\nocc=nan\n[b1\n=5\n";
  WriteText(path, junk);
  Tcalc_model m(path.string());
  m.LoadSet(0);
  EXPECT_EQ(m.in.tz, 480);
  EXPECT_EQ(m.in.occ, 999999.0);  // a huge cycle time is limited by the field

  // a file that is a folder reads as missing
  fs::path folder = dir / "folder.ini";
  fs::create_directory(folder);
  Tcalc_model d(folder.string());
  d.LoadSet(1);
  EXPECT_EQ(d.in.pp, 60);
  EXPECT_THROW(d.SaveSet(1), EIniFileException);
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(CalcSets, UnwritableFileRaisesAndLosesNothing) {
  if (::geteuid() == 0) {
    // root ignores folder permissions; make the target a read-only mount point substitute
    fs::path blocker = dir / "sets.ini";
    WriteText(blocker, "[b0]\ntz=123\n");
    // a path below a regular file cannot be created by anyone
    Tcalc_model m((blocker / "x.ini").string());
    try {
      m.SaveSet(0);
      FAIL() << "no error";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(std::string(e.what()),
                "Unable to write to " + (blocker / "x.ini").string() + ": część ścieżki nie jest folderem");
    }
    EXPECT_EQ(ReadText(blocker), "[b0]\ntz=123\n");
    return;
  }
  WriteText(path, "[b0]\ntz=123\n");
  ::chmod(dir.c_str(), 0555);
  Tcalc_model m(path.string());
  int sets = 0;
  m.OnSets = [&] { ++sets; };
  try {
    m.SaveSet(0);
    FAIL() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string() + ": brak uprawnień");
  }
  EXPECT_EQ(sets, 0);  // the comparison is not recomputed
  ::chmod(dir.c_str(), 0755);
  EXPECT_EQ(ReadText(path), "[b0]\ntz=123\n");
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "sets.ini");
}

int g_replaces = 0;
void CountReplace(const std::string&) { ++g_replaces; }
void KillTheProcess(const std::string&) { ::raise(SIGKILL); }

TEST_F(CalcSets, AStoreReplacesTheFileOnceWithTheWholeSet) {
  const std::string old = "\xEF\xBB\xBF; notes\r\n[b0]\r\ntz=100\r\n[b1]\r\ntz=200\r\n";
  WriteText(path, old);
  Tcalc_model m(path.string());
  g_replaces = 0;
  {
    ReplaceHookGuard counting(CountReplace);
    m.SaveSet(1);
  }
  EXPECT_EQ(g_replaces, 1);
  EXPECT_EQ(ReadText(path),
            "\xEF\xBB\xBF; notes\r\n[b0]\r\ntz=100\r\n[b1]\r\ntz=480\r\npp=35\r\npnp=10\r\naw=45\r\necp=300\r\n"
            "pz=30\r\npzv=15\r\npzm=2\r\ncount=9000\r\nbraki=200\r\nkr=1\r\nocc=2\r\n");
}

TEST_F(CalcSets, AStoreKilledInTheMiddleLeavesTheOldSet) {
  const std::string old = "[b0]\ntz=100\n[b1]\ntz=200\npp=5\n";
  WriteText(path, old);
  Tcalc_model m(path.string());
  m.in.tz = 999;
  // killed after the new text is written, before it replaces the file
  EXPECT_EXIT(
      {
        SetReplaceHook(KillTheProcess);
        m.SaveSet(1);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(ReadText(path), old);
  size_t left = 0;
  for (const auto& e : fs::directory_iterator(dir)) left += e.path().filename() != "sets.ini";
  EXPECT_EQ(left, 2u);  // the killed store's temporary file and the lock file it held

  m.SaveSet(1);  // the next store replaces the file and removes both
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "sets.ini");
  Tcalc_model back(path.string());
  back.LoadSet(1);
  EXPECT_EQ(back.in.tz, 999);
}

TEST_F(CalcSets, AStoreNeverReplacesAFileItCannotReadCompletely) {
  const std::string text = SetsTextOver16MB();
  WriteText(path, text);
  Tcalc_model m(path.string());
  int sets = 0;
  m.OnSets = [&] { ++sets; };
  try {
    m.SaveSet(1);
    FAIL() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string() + ": plik jest za duży");
  }
  EXPECT_EQ(sets, 0);
  EXPECT_TRUE(ReadText(path) == text);
}

// A store never writes a file larger than a read takes: both sets would be
// lost to every later read and store.
TEST_F(CalcSets, AStoreNeverWritesAFileTooLargeToReadAgain) {
  constexpr size_t kLimit = 16u << 20;
  // how much a store of set B adds to a file of set A and a comment
  const auto withComment = [](size_t bytes) { return "[b0]\ntz=600\n; " + std::string(bytes, 'x') + "\n"; };
  WriteText(path, withComment(1));
  Tcalc_model m(path.string());
  m.in.tz = 700;
  m.SaveSet(1);
  const size_t added = ReadText(path).size() - withComment(1).size();

  // a file that the store fills to the limit is written and read back
  const size_t fits = kLimit - added - withComment(0).size();
  WriteText(path, withComment(fits));
  m.SaveSet(1);
  EXPECT_EQ(fs::file_size(path), kLimit);
  Tcalc_model back(path.string());
  back.LoadSet(1);
  EXPECT_EQ(back.in.tz, 700);
  EXPECT_EQ(back.setsReadFailure(), "");

  // one byte more is refused and the file kept
  const std::string text = withComment(fits + 1);
  WriteText(path, text);
  try {
    m.SaveSet(1);
    ADD_FAILURE() << "stored";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string() + ": plik jest za duży");
  }
  EXPECT_TRUE(ReadText(path) == text);
}

// A read of a file's bytes that fails with an I/O error after readsLeft
// reads that succeed.
int g_readsLeft = 0;
ssize_t FailingRead(int fd, void* buffer, size_t count) {
  if (g_readsLeft-- > 0) return ::read(fd, buffer, count);
  errno = EIO;
  return -1;
}
using ReadFunctionGuard = ScopedService<TReadFunction, SetReadFunction>;

TEST_F(CalcSets, AFailedReadGivesDefaultsEverywhereAndSaysWhy) {
  WriteText(path, "[b0]\ntz=600\npp=7\n[b1]\ntz=700\npp=8\n");
  Tcalc_model m(path.string());
  std::vector<std::string> told;
  m.OnSetsUnreadable = [&](const std::string& message) { told.push_back(message); };
  const std::string why = "nie można odczytać pliku \"" + path.string() + "\": błąd wejścia-wyjścia";
  {
    ReadFunctionGuard failing(FailingRead);
    g_readsLeft = 0;
    m.LoadSet(1);
  }
  // neither the set nor the comparison takes anything from the file
  EXPECT_EQ(m.in.tz, 480);
  EXPECT_EQ(m.in.pp, 60);
  EXPECT_EQ(m.sk1.STData.times[slotPP], 480 * 60);
  EXPECT_EQ(m.sk2.STData.times[slotPP], 480 * 60);
  EXPECT_EQ(m.setsReadFailure(), why);
  EXPECT_EQ(told, std::vector<std::string>{why});
  {
    ReadFunctionGuard failing(FailingRead);
    g_readsLeft = 0;
    m.CalcSets();
  }
  EXPECT_EQ(told.size(), 2u);
  // the next read that succeeds takes everything from the file again
  m.LoadSet(1);
  EXPECT_EQ(m.in.tz, 700);
  EXPECT_EQ(m.sk1.STData.times[slotPP], 7 * 60);
  EXPECT_EQ(m.sk2.STData.times[slotPP], 8 * 60);
  EXPECT_EQ(m.setsReadFailure(), "");
  EXPECT_EQ(told.size(), 2u);
}

TEST_F(CalcSets, AStoreWhoseReadFailsWritesNothing) {
  // the first read, and the one that finds the end, fail in turn
  std::string text = "[b0]\ntz=600\n[b1]\ntz=700\n";
  text += "; " + std::string(300000, 'x') + "\n";
  WriteText(path, text);
  Tcalc_model m(path.string());
  int sets = 0;
  m.OnSets = [&] { ++sets; };
  for (int succeeding = 0; succeeding < 2; ++succeeding) {
    ReadFunctionGuard failing(FailingRead);
    g_readsLeft = succeeding;
    try {
      m.SaveSet(0);
      ADD_FAILURE() << succeeding << ": stored";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string() + ": błąd wejścia-wyjścia");
    }
  }
  EXPECT_EQ(sets, 0);
  EXPECT_TRUE(ReadText(path) == text);
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "sets.ini");
}

TEST_F(CalcSets, AStoreWaitsForAnotherWriterAndThenGivesUp) {
  const std::string old = "[b0]\ntz=100\n";
  WriteText(path, old);
  Tcalc_model m(path.string());
  {
    ReplaceLock other;  // another program writing the file
    ASSERT_TRUE(other.Acquire(path.string(), std::chrono::milliseconds(0)));
    ScopedService<std::chrono::milliseconds, SetIniLockWait> shortWait(std::chrono::milliseconds(50));
    try {
      m.SaveSet(1);
      FAIL() << "stored while another program held the file";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(std::string(e.what()),
                "Unable to write to " + path.string() + ": plik zapisuje w tej chwili inny program");
    }
    EXPECT_EQ(ReadText(path), old);
  }
  // once the other program is done, the store goes through and leaves no lock file
  m.SaveSet(1);
  EXPECT_EQ(ReadText(path).substr(0, 18), "[b0]\ntz=100\n[b1]\nt");
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "sets.ini");
}

// Runs body in a process of its own; its exit status (0 when it found
// nothing wrong) is given to done.
pid_t InProcess(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

int ExitStatus(pid_t pid) {
  int st = 0;
  if (::waitpid(pid, &st, 0) != pid) return -1;
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// A set whose every stored input tells the store it came from.
void FillSet(Tcalc_model& m, int32_t round) {
  for (CalcInput f : {CalcInput::tz, CalcInput::pp, CalcInput::pnp, CalcInput::aw, CalcInput::ecp, CalcInput::pz,
                      CalcInput::pzv, CalcInput::count, CalcInput::braki, CalcInput::kr})
    *IntField(m.in, f) = round;
  m.in.occ = round;
}

bool WholeSet(const CalcInputs& in, int32_t round) {
  return in.tz == round && in.pp == round && in.pnp == round && in.aw == round && in.ecp == round && in.pz == round &&
         in.pzv == round && in.count == round && in.braki == round && in.kr == round && in.occ == round;
}

TEST_F(CalcSets, TwoProcessesStoringBothSetsLoseNeither) {
  constexpr int kRounds = 200;
  // each process stores its own set round after round and finds, before
  // each store, its previous store whole: the other process's stores kept it
  const auto storer = [&](uint8_t set) {
    return [this, set] {
      Tcalc_model m(path.string());
      for (int32_t round = 1; round <= kRounds; ++round) {
        Tcalc_model before(path.string());
        before.LoadSet(set);
        if (round > 1 && !WholeSet(before.in, round - 1)) return 1;
        FillSet(m, round);
        try {
          m.SaveSet(set);
        } catch (const PlxError&) {
          return 2;
        }
      }
      return 0;
    };
  };
  const pid_t a = InProcess(storer(0));
  const pid_t b = InProcess(storer(1));
  EXPECT_EQ(ExitStatus(a), 0);
  EXPECT_EQ(ExitStatus(b), 0);
  Tcalc_model last(path.string());
  last.LoadSet(0);
  EXPECT_TRUE(WholeSet(last.in, kRounds));
  last.LoadSet(1);
  EXPECT_TRUE(WholeSet(last.in, kRounds));
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "sets.ini");
}

TEST_F(CalcSets, ALoadWhileAnotherProcessStoresFindsAWholeSet) {
  Tcalc_model m(path.string());
  FillSet(m, 7);
  m.SaveSet(0);
  const pid_t storing = InProcess([this] {
    Tcalc_model s(path.string());
    for (int32_t round = 0; round < 200; ++round) {
      FillSet(s, round % 2 ? 7 : 9);
      s.SaveSet(0);
    }
    return 0;
  });
  const pid_t loading = InProcess([this] {
    Tcalc_model l(path.string());
    for (int i = 0; i < 400; ++i) {
      l.LoadSet(0);
      // the comparison comes from the same read as the loaded set
      const int64_t compared = l.sk1.STData.times[slotPP];
      if (!(WholeSet(l.in, 7) && compared == 7 * 60) && !(WholeSet(l.in, 9) && compared == 9 * 60)) return 1;
    }
    return 0;
  });
  EXPECT_EQ(ExitStatus(storing), 0);
  EXPECT_EQ(ExitStatus(loading), 0);
}

// A lock file another user left behind (its program ended, so nobody holds
// it) does not stop a store; a lock that cannot be used at all is named in
// the message, with what to do.
TEST_F(CalcSets, AStaleLockOfAnotherUserIsTakenOverAndAFolderInItsPlaceIsNamed) {
  const std::string lock = LockFileOf(path.string());
  WriteText(lock, "");
  ::chmod(lock.c_str(), 0444);  // not to be written by anyone but root
  ::chmod(tmp.path().c_str(), 0777);
  // run as another user where the test may change to one
  const pid_t other = InProcess([this] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
    Tcalc_model m(path.string());
    m.in.tz = 777;
    try {
      m.SaveSet(1);
    } catch (const PlxError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    return 0;
  });
  ASSERT_EQ(ExitStatus(other), 0);
  Tcalc_model back(path.string());
  back.LoadSet(1);
  EXPECT_EQ(back.in.tz, 777);

  fs::remove(lock);
  fs::create_directory(lock);
  Tcalc_model m(path.string());
  try {
    m.SaveSet(0);
    ADD_FAILURE() << "stored";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string() + ": plik blokady \"" + lock +
                                         "\": to jest folder (usuń go, jeśli żaden program nie zapisuje teraz "
                                         "tego pliku)");
  }
}

}  // namespace
