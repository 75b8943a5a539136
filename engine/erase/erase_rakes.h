// Erasure: removes the line and the teeth of every rake in the EngineState.
#pragma once

#include "interface/work_image.h"
#include "lines/line_record.h"

namespace pelorin {

// Erases, in place, the base line and then the teeth of every rake of the rake list,
// rake by rake in list order, teeth in the order of the rake's teeth. A line whose
// kind is switched off stays, but its teeth are still erased. Reads the rake list,
// the line list and both transition maps; changes only the image's pixels.
void EraseRakes(WorkImage& image);

// Erases `line` from `image` when its kind's switch (settings 1, 2, 8, 16) is on:
// part by part, each with its own geometry, when the line has parts; otherwise the
// line itself. Does nothing while the EngineState holds no transition maps.
void EraseRakeLine(WorkImage& image, const LineRecord& line);

}  // namespace pelorin
