// Rake detection: decides which lines carry teeth at a regular pitch, and the two
// filters that drop doubtful rakes. The pipeline runs DetectRakes, DropFilledRakes
// and DropWeakRakes in this order once per run; none of them reads a setting.
#pragma once

#include <cstdint>

#include "interface/work_image.h"
#include "lines/line_record.h"

namespace pelorin {

// Releases the previous run's rake list, then examines every line of `lines` and
// builds the new rake list in the EngineState, in line-list order: one RakeRecord per
// line whose teeth (columns rising more than 10 rows above the line, within 5 rows of
// it) repeat at a pitch of 10 to 200 pixels with a score above 75. Each rake refers to
// its line and owns its teeth, in page columns, left to right, at least 3 of them.
// A line for whose working data or record memory runs short gives no rake; the other
// lines are examined as usual. Reads only `image` and the lines. Returns 0.
std::int32_t DetectRakes(const WorkImage& image, LineRecord* lines);

// Removes and releases every rake of the EngineState of which more than 40 % of the
// gaps between neighbouring teeth are filled: more than 40 % black over the columns
// from the left tooth's last column to the column before the right tooth, in the rows
// from the line's y0 up, as many as the lower tooth's height (or y0, if smaller).
// Reads only `image`. Returns 0.
std::int32_t DropFilledRakes(const WorkImage& image);

// Removes and releases every rake of at most 4 teeth whose second tooth is more than
// 10 rows higher than its first. Returns 0.
std::int32_t DropWeakRakes();

}  // namespace pelorin
