#include "lines/detect_lines.h"

#include "lines/cell_map.h"
#include "lines/trace_segments.h"
#include "lines/transition_map.h"
#include "pipeline/engine_state.h"
#include "pipeline/settings.h"

namespace pelorin {

std::int32_t DetectLines(const WorkImage& image) {
  ResetEngineState();
  SetSetting(kSettingErase8224, 4, 0);
  SetSetting(kSettingErase8256, 4, 0);

  WorkImage* cellMap = BuildCellMap(image, SettingValue(kSettingCellThreshold));
  if (cellMap == nullptr) return 1;
  ClearCellMapBorder(*cellMap);

  // A ChangeMap built before the OnsetMap fails stays in the state; the next run's
  // reset releases it with everything else.
  EngineState& state = TheEngineState();
  state.changeMap = BuildTransitionMap(*cellMap, TransitionKind::kChange);
  if (state.changeMap != nullptr) state.onsetMap = BuildTransitionMap(*cellMap, TransitionKind::kOnset);
  const bool mapsBuilt = state.onsetMap != nullptr;
  ReleaseWorkImage(cellMap);
  if (!mapsBuilt) return 1;

  return TraceSegments(image);
}

}  // namespace pelorin
