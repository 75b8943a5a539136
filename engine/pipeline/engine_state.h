// EngineState: the results of the current run, which one stage leaves for the next.
// Built by line detection (lines, maps) and rake detection (rakes). A run opened with
// a RunScope (run_scope.h) has a state of its own, released when the run ends;
// stages called outside a run share one process-wide state, which stays allocated
// until the next such run replaces it.
#pragma once

#include <cstdint>

#include "interface/work_image.h"
#include "lines/line_record.h"
#include "rakes/rake_record.h"

namespace pelorin {

struct EngineState {
  LineRecord* lines;      // line list, owned
  WorkImage* changeMap;   // cell-map rows XOR their successors, owned
  WorkImage* onsetMap;    // white-above-black transitions, owned
  RakeRecord* rakes;      // rake list, owned
};

// The state of the run open on this thread, or else the process-wide one (which only
// single-threaded callers may use).
EngineState& TheEngineState();

// Releases the line list with every parts list, then the OnsetMap, then the
// ChangeMap, and leaves those fields empty. The rake list is left alone (rake
// detection releases it itself). Returns 0.
std::int32_t ResetEngineState();

// Releases everything the state holds, the rake list included (tests and unload).
void ClearEngineState();

}  // namespace pelorin
