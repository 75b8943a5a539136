// RunScope: the state and the settings of one run, owned by that run.
//
// A run (PL_Run, or a Clean of the C++ interface) opens a RunScope on its thread for
// as long as it works. While it is open, TheEngineState() and every settings call on
// that thread reach the scope's own record, so runs on several threads share nothing
// and the stages need no lock. The record starts with a copy of the process-wide
// settings; on closing, the scope releases everything the run's state still holds
// and writes back to the process-wide table what the run left in the settings.
// Without an open scope (single-threaded tests that call stages directly) both reach
// the process-wide instances, as they always have.
#pragma once

#include "pipeline/engine_state.h"
#include "pipeline/settings.h"

namespace pelorin {

struct RunRecord {
  EngineState state{};
  SettingsTable settings;
};

// The record of the run open on this thread, or null.
RunRecord* CurrentRun();

class RunScope {
 public:
  RunScope();
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  RunRecord record_;
  RunRecord* outer_;
};

}  // namespace pelorin
