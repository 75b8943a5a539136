// RunPipeline: the processing of one turned page, stage by stage.
#pragma once

#include <cstdint>

#include "interface/work_image.h"

namespace pelorin {

// Runs, in this order: line detection, rake detection, the filled and weak rake
// filters (with settings 4096 and 256 overridden to 15 and 5 for exactly that span
// and restored afterwards), then erasure. Changes `image` in place; leaves the
// EngineState filled. Always returns 0: a stage short of memory leaves less for the
// later ones, and an empty line or rake list leaves the page unchanged.
std::int32_t RunPipeline(WorkImage& image);

}  // namespace pelorin
