// Rake detection: decides which lines carry teeth at a regular pitch.
#pragma once

#include <cstdint>

#include "interface/work_image.h"
#include "lines/line_record.h"

namespace pelorin {

// Releases the previous run's rake list, then examines every line of `lines` and
// builds the new rake list in the EngineState, in line-list order. Reads only.
// Returns 0.
std::int32_t DetectRakes(const WorkImage& image, LineRecord* lines);

// Removes and releases every rake whose gaps between teeth are mostly black. Returns 0.
std::int32_t DropFilledRakes(const WorkImage& image);

// Removes and releases every rake of at most 4 teeth whose second tooth is more than
// 10 rows higher than its first. Returns 0.
std::int32_t DropWeakRakes();

}  // namespace pelorin
