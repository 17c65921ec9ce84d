// The calculator model: the inputs of one OEE case, the recompute that turns
// them into machine-state durations and runs the OEE calculation, the summary
// text, the conversions among work time, quantity and cycle time, and the two
// stored parameter sets. No GUI dependency: the window binds its fields to the
// inputs and forwards its events here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "lib/PlxIniFile.h"
#include "mes/uMES_Class_Tools.h"
#include "mes/uMES_OEE.h"

// The inputs: first the window's fields in the order the window lists them,
// then the durations only the command line and the batch take (maintenance,
// setting up and its part beyond the standard, micro stops, the two
// technological breaks), zero unless given.
enum class CalcInput : uint8_t {
  tz,
  pp,
  pz,
  pzm,
  pzv,
  pnp,
  aw,
  law,
  ecp,
  count,
  braki,
  kr,
  occ,
  pm,
  us,
  usv,
  mp,
  pt1,
  pt2
};
constexpr int kCalcInputCount = 19;
// The window's fields and the keys of a set in "sets.ini": the first inputs.
constexpr int kWindowInputCount = 13;

struct CalcInputField {
  CalcInput id;
  const char* name;  // the key in "sets.ini" and on the command line
  double min;
  double max;
  const char* alias;     // the English name the command line takes beside name
  const char* meaning;   // what the input is, for the help (TrNoop)
  bool minutes = false;  // a duration in minutes
  int slot = -1;         // the counter slot its minutes × 60 go into (FillCase), -1 for none
  // Not a field of the window: zero by default, and the outputs name it only
  // where it is given (a batch column) or not zero (report).
  bool optional = false;
  const char* symbol = nullptr;   // the time symbol of a duration ("Tpm"), a table's column in brackets
  const char* caption = nullptr;  // its caption (TrNoop); a table takes also the alias with blanks
};
// The field of each input: its name, the range it limits a value to (pzm:
// -1 = no selection, 0..2), its English name and what it is. The design values are those of CalcInputs.
const CalcInputField& InputField(CalcInput f);
// The alias of an input as a caption: blanks for the hyphens and a capital
// first letter ("Micro stops"), a column's English name in a table.
std::string EnglishCaption(const CalcInputField& field);
// The input named name; false when there is none.
bool InputByName(const std::string& name, CalcInput& out);

struct CalcInputs {
  int32_t tz = 480;
  int32_t pp = 35;
  int32_t pz = 30;
  int32_t pzm = 2;  // the list's selected index, -1 for no selection
  int32_t pzv = 15;
  int32_t pnp = 10;
  int32_t aw = 45;
  int32_t law = 2;
  int32_t ecp = 300;
  int32_t count = 9000;
  int32_t braki = 200;
  int32_t kr = 1;
  double occ = 2.0;  // held with two decimals
  int32_t pm = 0;
  int32_t us = 0;
  int32_t usv = 0;
  int32_t mp = 0;
  int32_t pt1 = 0;
  int32_t pt2 = 0;
  // The seconds of each duration beyond its whole minutes (0-59): a row of a
  // table may give them ("8:00:30"); the window's fields never do.
  std::array<uint8_t, kCalcInputCount> seconds{};

  double Get(CalcInput f) const;
};

// The whole-number member of each input in the order of the inputs, null
// for the cycle time.
inline constexpr int32_t CalcInputs::*kIntMembers[kCalcInputCount] = {
    &CalcInputs::tz,    &CalcInputs::pp, &CalcInputs::pz,  &CalcInputs::pzm, &CalcInputs::pzv,
    &CalcInputs::pnp,   &CalcInputs::aw, &CalcInputs::law, &CalcInputs::ecp, &CalcInputs::count,
    &CalcInputs::braki, &CalcInputs::kr, nullptr,          &CalcInputs::pm,  &CalcInputs::us,
    &CalcInputs::usv,   &CalcInputs::mp, &CalcInputs::pt1, &CalcInputs::pt2};

// The whole-number field of an input (null for the cycle time), const or not.
template <class Inputs>
auto IntField(Inputs& in, CalcInput f) -> decltype(&in.tz) {
  const auto member = kIntMembers[static_cast<size_t>(f)];
  return member ? &(in.*member) : nullptr;
}

inline double CalcInputs::Get(CalcInput f) const { return f == CalcInput::occ ? occ : *IntField(*this, f); }

// Stores v into an input as its field holds it: limited to the field's range,
// the cycle time rounded to two decimals, a changeover mode outside the list
// as no selection; NaN changes nothing. Returns whether the value changed.
bool LimitInput(CalcInputs& in, CalcInput f, double v);

// The times of a case written into a counter object, in seconds, exact for
// every whole number of minutes an input holds.
struct CaseTimes {
  int64_t sum;  // the slots but Nz and the parts beyond the standard (PZpn, USpn)
  int64_t T;    // ordered time

  // The durations exceed the ordered time ("Niespójne dane"); excess() says by how much.
  bool inconsistent() const { return sum > T; }
  int64_t excess() const { return sum - T; }
};
// Writes a case into a counter/OEE pair as the recompute does: the durations
// in seconds (× 60 and their seconds) into the slots, the unaccounted rest into slot Nz so that the slots add
// up to the ordered time, the changeover mode (setting up is counted as
// changeover is: the same mode), the product and scrap counts.
// Every product and sum is 64-bit, so that nothing wraps.
// The failure count (STData.counts[slotAW]) is left to the caller.
CaseTimes FillCase(TSVCountersClass& sc, TMesOEE& o, const CalcInputs& in);
// A duration input in seconds: its minutes and its seconds.
inline int64_t InputSeconds(const CalcInputs& in, CalcInput f) {
  return int64_t{*IntField(in, f)} * 60 + in.seconds[static_cast<size_t>(f)];
}
// Which inputs are durations (InputField(f).minutes), as one table for the
// loops over every input of every row of a table.
const std::array<bool, kCalcInputCount>& DurationInputs();
// An input as sums count it: a duration (duration: DurationInputs()) in
// seconds, a count as it is.
inline int64_t SummedValue(const CalcInputs& in, CalcInput f, bool duration) {
  return duration ? InputSeconds(in, f) : *IntField(in, f);
}

// The six fields with a duration hint, in the order the hints are set.
constexpr std::array<CalcInput, 6> kHintInputs = {CalcInput::tz,  CalcInput::pp, CalcInput::pz,
                                                  CalcInput::pnp, CalcInput::aw, CalcInput::ecp};

// A duration of any length as hours, minutes and seconds: the text of
// Tmytime::SecToGMS where that holds the value, beyond it all the hours.
std::string LongDurationText(int64_t seconds);

class Tcalc_model {
 public:
  // setsFile: the parameter file ("sets.ini" beside the executable);
  // namedSetsFile: the user named it (see namedSetsFile below).
  explicit Tcalc_model(const std::string& setsFile, bool namedSetsFile = false);
  Tcalc_model(const Tcalc_model&) = delete;
  Tcalc_model& operator=(const Tcalc_model&) = delete;

  CalcInputs in;          // the values the fields yield
  bool autoCalc = false;  // the "auto" option: count, occ, braki and kr changes run "Przelicz"
  // The user named the parameter file: a read that finds no file fails
  // (setsReadFailure) instead of giving the defaults of a new file.
  bool namedSetsFile = false;

  TSVCountersClass statusc;
  TMesOEE oee;
  TSVCountersClass sk1;
  TMesOEE oeek1;
  TSVCountersClass sk2;
  TMesOEE oeek2;
  TIniFile ini;
  uint8_t actb = 0;

  std::string summary;
  // The sum of times and the ordered time behind the summary, in seconds.
  int64_t sumSeconds = 0;
  int64_t orderedSeconds = 0;
  std::array<std::string, 6> hints;  // tz, pp, pz, pnp, aw, ecp
  bool hints_on = false;

  // Notifications to the window: an input got a new value from the program,
  // the main picture and the comparison picture need repainting. While
  // LoadSet assigns a set, the window hears of the result once, when the
  // whole set is in.
  std::function<void(CalcInput)> OnInputSet;
  std::function<void()> OnResult;
  std::function<void()> OnSets;
  // A read of the parameter file failed (the window's stop box): the message
  // says which file and why; the inputs and the comparison show defaults.
  std::function<void(const std::string&)> OnSetsUnreadable;

  // Writes a value into a field as the program does: limited to the field's
  // range (occ also rounded to two decimals); when the value changes, the
  // window is told and the field's change handling runs. Returns whether it changed.
  bool SetInput(CalcInput f, double v);
  // Stores a value limited to the field's range, without change handling;
  // returns whether the value changed. A value written into a field that was
  // typed empty is a change even when the empty field read as that value:
  // the field shows it only now.
  bool AssignInput(CalcInput f, double v);
  // A value typed into a field: stored as the field yields it (not limited;
  // an empty cycle-time field reads 0), then the field's change handling.
  void InputTyped(CalcInput f, double v, bool textEmpty);
  // The change handling of a field, as for a typed change; textEmpty says
  // whether the field's text is empty.
  void FieldChanged(CalcInput f, bool textEmpty);

  void UpdateResult();
  std::string DurationHint(int32_t minutes) const;
  void CalcEffectiveTime();
  void CalcCycleTime();
  void CalcCount();

  // LoadSet and CalcSets read the parameter file once, whole, and take the
  // set and the comparison from that one read. When the file is there but
  // cannot be read completely, every value takes its default and
  // setsReadFailure() tells why (also through OnSetsUnreadable).
  void LoadSet(uint8_t n);
  // Writes the whole set into the file in one atomic replace, holding the
  // file's lock from the read to the rename (UpdateIniFile), then computes the
  // comparison from the file as written. Raises EIniFileException when the
  // lock is not had in time, the file cannot be written, or is there but
  // could not be read completely; the file then stays as it was and the
  // comparison is not recomputed.
  void SaveSet(uint8_t n);
  void CalcSets();
  // Why the last read of the parameter file failed
  // ("nie można odczytać pliku …: reason", said in the language in use when
  // asked); empty after a read that succeeded or found no file (unless the
  // file was named), and after a store.
  std::string setsReadFailure() const;
  // Throws PlxError with setsReadFailure() when the last read failed: a
  // command that must not go on with defaults in place of the stored sets.
  void ThrowIfSetsUnreadable() const;

 private:
  TMemIniFile ReadSets();
  void ReportReadFailure();
  void CalcSets(const TCustomIniFile& file);

  int setsReadError_ = 0;    // the system error of the last read of the parameter file
  bool holdResult_ = false;  // OnResult waits for the end of LoadSet
  // The fields whose text was typed empty, until the program writes them.
  std::array<bool, kCalcInputCount> typedEmpty_{};
};
