// Makes the engine's runs fail the way a run fails when the engine runs short of
// memory: PL_Run reports 1 and leaves the context without a result. The test
// program defines its own PL_Run, which the viewer's calls reach first; it passes
// every run on to the engine library's PL_Run unless a failure is asked for.
#pragma once

class ScopedEngineRunFailure {
 public:
  ScopedEngineRunFailure();
  ~ScopedEngineRunFailure();
  ScopedEngineRunFailure(const ScopedEngineRunFailure&) = delete;
  ScopedEngineRunFailure& operator=(const ScopedEngineRunFailure&) = delete;
};

// Number of PL_Run calls made by this process so far, failed ones included.
int EngineRunCount();
