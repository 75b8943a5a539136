#include "rakes/detect_rakes.h"

#include "pipeline/engine_state.h"

namespace pelorin {

std::int32_t DetectRakes(const WorkImage& /*image*/, LineRecord* /*lines*/) {
  EngineState& state = TheEngineState();
  ReleaseRakeList(state.rakes);
  state.rakes = nullptr;
  return 0;
}

std::int32_t DropFilledRakes(const WorkImage& /*image*/) { return 0; }

std::int32_t DropWeakRakes() { return 0; }

}  // namespace pelorin
