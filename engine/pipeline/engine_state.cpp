#include "pipeline/engine_state.h"

namespace pelorin {

EngineState& TheEngineState() {
  static EngineState state{};
  return state;
}

std::int32_t ResetEngineState() {
  EngineState& state = TheEngineState();
  ReleaseLineList(state.lines);
  state.lines = nullptr;
  ReleaseWorkImage(state.onsetMap);
  state.onsetMap = nullptr;
  ReleaseWorkImage(state.changeMap);
  state.changeMap = nullptr;
  return 0;
}

void ClearEngineState() {
  ResetEngineState();
  EngineState& state = TheEngineState();
  ReleaseRakeList(state.rakes);
  state.rakes = nullptr;
}

}  // namespace pelorin
