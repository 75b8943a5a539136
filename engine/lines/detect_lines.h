// Line detection: finds the horizontal lines of a page and leaves them, with the
// transition maps they were traced in, in the EngineState.
#pragma once

#include <cstdint>

#include "interface/work_image.h"

namespace pelorin {

// Resets the EngineState, zeroes settings 8224 and 8256, builds the cell map and
// the ChangeMap and OnsetMap, then traces and merges the line segments. Only reads
// `image`. Returns 0 when tracing and merging ran to the end; 1 when an allocation
// failed: for a map, the line list is then empty (a ChangeMap already built stays in
// the state); during tracing, the list holds the complete records made before it.
// A merged line that cannot be allocated only leaves its pieces unjoined (status 0).
std::int32_t DetectLines(const WorkImage& image);

}  // namespace pelorin
