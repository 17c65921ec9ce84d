// The dates of a table's rows, their periods, and the roll-ups by group.
#include "app/table/batch_rows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "lib/uPLXL.h"

namespace {

// Digits only, exactly n of them.
bool Digits(std::string_view s, size_t n, int& out) {
  if (s.size() != n) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int y, int m, int d) {
  using namespace std::chrono;
  return sys_days{year{y} / m / d}.time_since_epoch().count();
}

// The ISO weekday, 1 Monday to 7 Sunday.
int IsoWeekday(int64_t days) { return static_cast<int>(((days % 7) + 7 + 3) % 7) + 1; }

}  // namespace

namespace {

// One to max digits as a number; false for none or other characters.
bool FewDigits(std::string_view s, size_t max, int& out) {
  if (s.empty() || s.size() > max) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

// Tries a spreadsheet serial number first, then the three separated forms; anything else gives
// false, and year, month and day may already be written when it does.
bool ParseBatchDate(std::string_view text, int& year, int& month, int& day, DateOrder order) {
  text = TrimmedCell(text);
  // a time after the date
  const size_t cut = text.find_first_of(" T");
  // "2024-03-04 12:00" and "2024-03-04T12:00" both keep only "2024-03-04".
  if (cut != std::string_view::npos) text = text.substr(0, cut);
  // a spreadsheet's serial number: days since 1899-12-30, up to 9999-12-31
  int serial = 0;
  if (FewDigits(text, 7, serial)) {
    // Serial 1 is 1899-12-31; serial 45355 traces to 2024-03-04. At most seven digits keeps int
    // from overflowing.
    if (serial < 1 || serial > 2958465) return false;
    using namespace std::chrono;
    const year_month_day date{sys_days{days{serial + DaysFromCivil(1899, 12, 30)}}};
    year = static_cast<int>(date.year());
    month = static_cast<int>(static_cast<unsigned>(date.month()));
    day = static_cast<int>(static_cast<unsigned>(date.day()));
    return true;
  }
  bool ok = false;
  const size_t first = text.find_first_of("-/.");
  // The second separator must be the same character as the first, so "2024-03/04" fails, and a
  // single separator leaves second at npos.
  const size_t second = first == std::string_view::npos ? first : text.find(text[first], first + 1);
  if (second == std::string_view::npos || text.find_first_of("-/.", second + 1) != std::string_view::npos) return false;
  const std::string_view a = text.substr(0, first), b = text.substr(first + 1, second - first - 1),
                         c = text.substr(second + 1);
  // A four-digit year first needs a dash or slash; dots need the year last; a slash with the year
  // last needs a known order. So "03-04-2024" matches no branch and stays false, and "3/4/2024" is
  // day 3 month 4 when DayFirst and day 4 month 3 otherwise.
  if (text[first] != '.' && a.size() == 4)  // 2024-03-04, 2024/3/4
    ok = Digits(a, 4, year) && FewDigits(b, 2, month) && FewDigits(c, 2, day);
  else if (text[first] == '.' && c.size() == 4)  // 04.03.2024, 4.3.2024
    ok = FewDigits(a, 2, day) && FewDigits(b, 2, month) && Digits(c, 4, year);
  else if (text[first] == '/' && c.size() == 4 && order != DateOrder::Unknown)  // 3/4/2024 in the order said
    ok = FewDigits(order == DateOrder::DayFirst ? a : b, 2, day) &&
         FewDigits(order == DateOrder::DayFirst ? b : a, 2, month) && Digits(c, 4, year);
  // The calendar check rejects 2023-02-29 or month 13; year 0 is excluded separately.
  return ok && year >= 1 && std::chrono::year_month_day{std::chrono::year{year} / month / day}.ok();
}

std::string PeriodLabel(BatchPeriod period, int year, int month, int day) {
  char buf[16];
  switch (period) {
    case BatchPeriod::Day: std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day); break;
    case BatchPeriod::Month: std::snprintf(buf, sizeof buf, "%04d-%02d", year, month); break;
    case BatchPeriod::Year: std::snprintf(buf, sizeof buf, "%04d", year); break;
    case BatchPeriod::Week: {
      // the ISO week: the one holding the date's Thursday, counted in that
      // Thursday's year
      const int64_t days = DaysFromCivil(year, month, day);
      // Monday-based week, so this is the Thursday of the same week. Day 0 (1970-01-01) has
      // IsoWeekday ((0+7+3)%7)+1 = 4, so thursday = 0.
      const int64_t thursday = days - IsoWeekday(days) + 4;
      int y = year;
      // 2021-01-01 is a Friday whose Thursday is 2020-12-31, so y becomes 2020 and week = 365/7+1
      // = 53: "2020-W53".
      if (thursday < DaysFromCivil(y, 1, 1))
        --y;
      else if (thursday >= DaysFromCivil(y + 1, 1, 1))
        ++y;
      const int64_t week = (thursday - DaysFromCivil(y, 1, 1)) / 7 + 1;
      std::snprintf(buf, sizeof buf, "%04d-W%02d", y, static_cast<int>(week));
      break;
    }
    // No label without a period; buf is never read on this path.
    case BatchPeriod::None: return {};
  }
  return buf;
}

// Reads keyDay_ and keyShift_, which must be set for the current row before Add is called;
// dayFrom_ of 0 stands for no day noted yet.
void BatchGroups::NoteRow(const CalcInputs& in, const TSVCountersClass& sc) {
  if (date_ >= 0) {
    if (dayFrom_ == 0 || keyDay_ < dayFrom_) dayFrom_ = keyDay_;
    dayTo_ = std::max(dayTo_, keyDay_);
  }
  if (shift_ >= 0) {
    // Rows of one shift often come in runs, so the last shift's total is reused and the map is
    // looked up only when the shift changes.
    if (!shiftTotal_ || keyShift_ != shiftOfTotal_) {
      shiftTotal_ = &shifts_[keyShift_];
      shiftOfTotal_ = keyShift_;
    }
    shiftTotal_->Add(in, sc);
  }
}

// Open addressing with linear probing: a slot holds the key's hash and a 1-based index into
// groups_, 0 meaning empty. The slot count stays a power of two, so hash & mask picks a slot.
void BatchGroups::Add(const std::string& key, const CalcInputs& in, const TSVCountersClass& sc) {
  const auto hash = static_cast<uint32_t>(std::hash<std::string_view>{}(key));
  if (slots_.empty()) slots_.resize(64);
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  // Ends at an empty slot, which always exists because the table is kept at most half full.
  for (; slots_[i].group != 0; i = (i + 1) & mask) {
    Group& g = groups_[slots_[i].group - 1];
    if (slots_[i].hash == hash && g.key == key) {
      g.total.Add(in, sc);
      NoteRow(in, sc);
      return;
    }
  }
  // The limit is checked only for a new key; rows of existing groups are always added.
  if (groups_.size() >= maxGroups_)
    throw PlxError(
        TrArgs("więcej niż %1 grup: czy kolumna --group ma inną wartość w prawie każdym wierszu? "
               "Więcej grup pozwala --max-groups N",
               {std::to_string(maxGroups_)}));
  Group& g = groups_.emplace_back();
  g.key = key;
  size_t from = 0;
  // The key is the group columns' values joined by '\x1F', with the period label last when there
  // is a date. For one column, "A\x1F2024-03" gives "A" and then "2024-03"; without a date the
  // last find gives npos and the value runs to the end.
  for (size_t k = 0; k < columns_.size(); ++k) {
    const size_t to = key.find('\x1F', from);
    g.values.emplace_back(key, from, to - from);
    from = to + 1;
  }
  if (date_ >= 0) g.values.emplace_back(key, from);
  g.total.Add(in, sc);
  NoteRow(in, sc);
  // Stored after emplace_back, so the size is already the new group's 1-based index.
  slots_[i] = {hash, static_cast<uint32_t>(groups_.size())};
  // With 64 slots, the 33rd group doubles the table to 128.
  if (groups_.size() * 2 > slots_.size()) Grow();
}

// Reinserts by the saved hash, so no key is hashed again.
void BatchGroups::Grow() {
  std::vector<Slot> bigger(slots_.size() * 2);
  const size_t mask = bigger.size() - 1;
  for (const Slot& s : slots_) {
    if (s.group == 0) continue;
    size_t i = s.hash & mask;
    while (bigger[i].group != 0) i = (i + 1) & mask;
    bigger[i] = s;
  }
  slots_ = std::move(bigger);
}

// Unsorted gives the order groups were first seen. Sorted ranks each column's distinct values once
// with NaturalLess, then compares groups by their rank vectors, so the costly comparison runs per
// distinct value, not per pair of groups.
std::vector<const BatchGroups::Group*> BatchGroups::Ordered(bool sorted) const {
  std::vector<const Group*> out;
  out.reserve(groups_.size());
  if (!sorted) {
    for (const Group& g : groups_) out.push_back(&g);
    return out;
  }
  // the distinct values of each column in their order once, then the groups
  // by the places of their values: the order of the values compared one by
  // one, as equal values are the same text
  const size_t width = columns_.size() + (date_ >= 0 ? 1 : 0);
  std::vector<uint32_t> places(groups_.size() * width);
  for (size_t k = 0; k < width; ++k) {
    std::unordered_map<std::string_view, uint32_t> place;
    std::vector<std::string_view> distinct;
    for (const Group& g : groups_)
      if (place.try_emplace(g.values[k], 0).second) distinct.push_back(g.values[k]);
    std::sort(distinct.begin(), distinct.end(), NaturalLess);
    for (size_t r = 0; r < distinct.size(); ++r) place[distinct[r]] = static_cast<uint32_t>(r);
    for (size_t i = 0; i < groups_.size(); ++i) places[i * width + k] = place[groups_[i].values[k]];
  }
  std::vector<uint32_t> order(groups_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const uint32_t* x = places.data() + size_t{a} * width;
    const uint32_t* y = places.data() + size_t{b} * width;
    return std::lexicographical_compare(x, x + width, y, y + width);
  });
  for (uint32_t i : order) out.push_back(&groups_[i]);
  return out;
}

namespace {

// A character's place in the order: blanks and punctuation, then digits,
// then letters with each Polish letter after its base (A Ą B C Ć … L Ł …),
// upper and lower case alike, then the rest by code point.
uint32_t Weight(uint32_t c) {
  // Letters weigh 1000 plus 4 per place, leaving room after each base: A=1000, Ą=1001, B=1004;
  // Z=1100, Ź=1101, Ż=1102.
  if (c >= 'a' && c <= 'z') c -= 32;
  if (c >= 'A' && c <= 'Z') return 1000 + (c - 'A') * 4;
  // Other ASCII keeps its code, below 500, which NaturalLess gives every digit, and below 1000, so
  // it sorts first.
  if (c < 128) return c;
  struct Letter {
    uint32_t lower, upper;
    char base;
  };
  static constexpr Letter kPolish[] = {{0x105, 0x104, 'A'}, {0x107, 0x106, 'C'}, {0x119, 0x118, 'E'},
                                       {0x142, 0x141, 'L'}, {0x144, 0x143, 'N'}, {0xF3, 0xD3, 'O'},
                                       {0x15B, 0x15A, 'S'}, {0x17A, 0x179, 'Z'}, {0x17C, 0x17B, 'Z'}};
  for (const Letter& l : kPolish)
    if (c == l.lower || c == l.upper)
      return 1000 + static_cast<uint32_t>(l.base - 'A') * 4 + (c == 0x17C || c == 0x17B ? 2 : 1);
  return c < 128 ? c : 200000 + c;
}

// Decodes one UTF-8 character and moves i past it; a byte Utf8CharLength measures as 1 or less is
// taken alone.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const size_t n = b < 0x80 ? 1 : Utf8CharLength(s, i);
  if (n <= 1) {
    ++i;
    return b;
  }
  // The lead byte keeps its low 7-n bits: "ą" is C4 85, giving (0xC4 & 0x1F) << 6 | 0x05 = 0x105.
  uint32_t c = b & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return c;
}

}  // namespace

// Only spaces and tabs are trimmed, not other blanks.
std::string_view TrimmedCell(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool NaturalLess(std::string_view a, std::string_view b) {
  // Equal texts must compare false for the sorts that use this order.
  if (a == b) return false;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool da = a[i] >= '0' && a[i] <= '9', db = b[j] >= '0' && b[j] <= '9';
    // Compares "item9" < "item10" by value; "007" and "7" tie here and are decided at the end.
    if (da && db) {
      // runs of digits by their value: without leading zeros, the longer is more
      size_t ei = i, ej = j;
      while (ei < a.size() && a[ei] >= '0' && a[ei] <= '9') ++ei;
      while (ej < b.size() && b[ej] >= '0' && b[ej] <= '9') ++ej;
      std::string_view x = a.substr(i, ei - i), y = b.substr(j, ej - j);
      while (x.size() > 1 && x[0] == '0') x.remove_prefix(1);
      while (y.size() > 1 && y[0] == '0') y.remove_prefix(1);
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      i = ei;
      j = ej;
      continue;
    }
    // A digit facing a non-digit weighs 500, after punctuation and before letters.
    const uint32_t wa = da ? 500 : Weight(NextCodePoint(a, i)), wb = db ? 500 : Weight(NextCodePoint(b, j));
    if (da) ++i;
    if (db) ++j;
    if (wa != wb) return wa < wb;
  }
  if ((i < a.size()) != (j < b.size())) return j < b.size();
  // "007" < "7" and "ABC" < "abc", since '0' and 'A' are the smaller bytes.
  return a < b;  // alike but for case or leading zeros: by their bytes
}
