// Erasure: removes the line and the teeth of every rake in the EngineState.
#pragma once

#include "interface/work_image.h"

namespace pelorin {

// Erases, in place, the base line and then the teeth of every rake of the rake list.
void EraseRakes(WorkImage& image);

}  // namespace pelorin
