/*
 * Drives erasure from the rake list and the transition maps held in the shared EngineState. Each
 * rake's line passes the kind switches and goes to EraseSegment, whole or in parts; its teeth go
 * to EraseTooth.
 */
#include "erase/erase_rakes.h"

#include "erase/erase_segment.h"
#include "erase/erase_tooth.h"
#include "pipeline/engine_state.h"
#include "pipeline/settings.h"

namespace pelorin {
namespace {

// The kinds whose switch is on; each switch's setting code is its kind's value.
std::int32_t SwitchedOnKinds() {
  std::int32_t kinds = 0;
  if (SettingValue(kSettingKindSolid) != 0) kinds |= kLineSolid;
  if (SettingValue(kSettingKindBroken) != 0) kinds |= kLineBroken;
  if (SettingValue(kSettingKindShortAnchored) != 0) kinds |= kLineShortAnchored;
  if (SettingValue(kSettingKindMerged) != 0) kinds |= kLineMerged;
  return kinds;
}

}  // namespace

void EraseRakeLine(WorkImage& image, const LineRecord& line) {
  // Kinds are bits: kind 8 with only switches 1 and 2 on gives 8 & 3 = 0, and the line stays. The
  // parts' own kinds are not consulted.
  if ((line.kind & SwitchedOnKinds()) == 0) return;
  const EngineState& state = TheEngineState();
  if (state.changeMap == nullptr || state.onsetMap == nullptr) return;
  if (line.parts == nullptr) {
    EraseSegment(image, *state.changeMap, *state.onsetMap, line);
    return;
  }
  for (const LineRecord* part = line.parts; part != nullptr; part = part->next) {
    EraseSegment(image, *state.changeMap, *state.onsetMap, *part);
  }
}

void EraseRakes(WorkImage& image) {
  for (const RakeRecord* rake = TheEngineState().rakes; rake != nullptr; rake = rake->next) {
    // The line goes first because EraseTooth judges horizontal runs: base line ink still in place
    // would lengthen the run through a tooth's foot and keep it black.
    EraseRakeLine(image, *rake->line);
    for (std::int32_t k = 0; k < rake->toothCount; ++k) EraseTooth(image, *rake, rake->teeth[k]);
  }
}

}  // namespace pelorin
