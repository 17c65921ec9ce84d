// The command "oeecalc events": a machine state log sliced into shifts
// (mes/event_shifts), each finished shift a row of a table that the batch's
// pipeline computes, writes and rolls up as it does a table of shifts.
#pragma once

#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/table/calc_batch.h"
#include "lib/table_source.h"
#include "mes/event_log.h"
#include "mes/event_shifts.h"

struct EventsOptions {
  std::string zone;                          // an IANA name; empty: the system's
  std::string shifts = "06:00,14:00,22:00";  // the local start times
  std::string until;                         // the end of the log; empty: its latest time
  EventOptions slicing;                      // the norms and the counters (untilMs comes from until)
  bool sortFirst = false;
  std::string statesFile;    // a plant's codes, "code;slot"
  std::string machinesFile;  // "maszyna;occ;kr"
  int pzm = 2;               // the changeover mode of every row
};

// The columns of the rows: date, shift and machine as make-shifts.sh writes
// them, the inputs of each shift, and its notes.
const std::vector<std::string>& EventRowColumns();

// The shifts of a log as the records of a table: the header, then a record
// for each shift as soon as it is finished. The log's messages go to say
// (severity, line of the log, text).
class EventsTableSource : public TableSource {
 public:
  EventsTableSource(std::unique_ptr<TableSource> log, const EventsOptions& options, EventShifts::Say say);
  ~EventsTableSource() override;

  bool Next(CsvRecord& record) override;
  bool LineBuffered() const override { return !ready_.empty() || log_->LineBuffered(); }
  uint64_t consumed() const override { return log_->consumed(); }
  TableNumbers numbers() const override { return TableNumbers::Point; }
  bool decimalComma() const override { return false; }
  char separator() const override { return log_->separator() == ',' ? ',' : ';'; }
  bool crlf() const override { return log_->crlf(); }
  std::vector<std::string> Remarks() const override { return log_->Remarks(); }

  // A line of the log was refused or counted as unmarked.
  bool errors() const { return reader_->errors() || events_->errors(); }

 private:
  void Fill(const ShiftRecord& r, CsvRecord& record);

  std::unique_ptr<TableSource> log_;
  ShiftCalendar calendar_;
  StateCatalogue states_;
  MachineCycles cycles_;
  int pzm_;
  std::deque<ShiftRecord> ready_;
  std::unique_ptr<EventShifts> events_;
  std::unique_ptr<EventLogReader> reader_;
  std::vector<std::string> cells_;
  bool started_ = false, finished_ = false;
  int64_t row_ = 1;
};

// Runs the batch's pipeline on the shifts of the log batch.input. Exit
// status 1 also when a line of the log was refused or its state unknown.
int RunEventsWith(const BatchOptions& batch, const EventsOptions& events, std::istream& in, std::ostream& out,
                  std::ostream& err, const CliPainters& painters);

// The command's entry in the command table: the batch's options and the log's.
CliCommand EventsCommand(const std::string& png, const std::string& svg);
