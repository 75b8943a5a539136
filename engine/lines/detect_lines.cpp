#include "lines/detect_lines.h"

#include "pipeline/engine_state.h"
#include "pipeline/settings.h"

namespace pelorin {

std::int32_t DetectLines(const WorkImage& /*image*/) {
  ResetEngineState();
  SetSetting(kSettingErase8224, 4, 0);
  SetSetting(kSettingErase8256, 4, 0);
  return 0;
}

}  // namespace pelorin
