// Running a planned batch: every page of every input is cleaned by worker processes,
// and each input's outputs are written, and reported, in the order of the inputs as
// soon as it and every input before it are done. The outputs do not depend on the
// number of workers: each page is cleaned on its own and the pages of a file are
// assembled in page order.
#pragma once

#include "batch/batch_plan.h"
#include "batch/batch_report.h"
#include "scan/clean_scan.h"

namespace pelorin::cli {

struct BatchSettings {
  int workers = 1;              // worker processes, at least 1
  bool replaceExisting = false; // --force
  ScanSettings scan;            // how every page is cleaned (--dpi, --threshold, --keep-tones)
  bool keepPartial = false;     // --partial
  std::string standardInput;    // where the pages of the input "-" are read (standard_streams.h)
};

// Runs `plan` (which has no usage error), reporting through `report`. An input that
// cannot be read, decoded, cleaned or written is reported with the reason and the rest
// of the batch goes on. An input whose first page fails gets no outputs; one whose later
// page fails gets its other pages written and still counts as failed. Returns 0
// when every input was cleaned and written, else 1.
int RunBatch(const batch::BatchPlan& plan, const BatchSettings& settings, batch::BatchReport& report);

}  // namespace pelorin::cli
