/*
 * Defines the test program's own PL_Run, which counts each call and then either answers
 * PL_OUT_OF_MEMORY or hands the call on to the engine library.
 */
#include "engine_run_failure.h"

#include "pelorin.h"

#include <dlfcn.h>

namespace {

bool failRuns = false;
int runCount = 0;

using RunFunction = int32_t (*)(EngineContext*, HGLOBAL, void*);

// RTLD_NEXT finds the PL_Run after this one; a default lookup could return this definition and
// recurse.
RunFunction LibraryRun() {
  static const auto run = reinterpret_cast<RunFunction>(dlsym(RTLD_NEXT, "PL_Run"));
  return run;
}

}  // namespace

extern "C" int32_t PL_Run(EngineContext* context, HGLOBAL dib, void* reserved) {
  ++runCount;
  if (failRuns) {
    return PL_OUT_OF_MEMORY;
  }
  return LibraryRun()(context, dib, reserved);
}

ScopedEngineRunFailure::ScopedEngineRunFailure() { failRuns = true; }

ScopedEngineRunFailure::~ScopedEngineRunFailure() { failRuns = false; }

int EngineRunCount() { return runCount; }
