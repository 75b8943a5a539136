#include "erase/erase_segment.h"

#include <cstddef>

#include "erase/clean_byte.h"

namespace pelorin {
namespace {

// Rows of the black run's own thickness beyond the line's that still count as line.
constexpr std::int32_t kThickerRunRows = 4;
// A segment starting this high has no rows above its mark to clean against.
constexpr std::int32_t kTopMarkRow = 2;

bool MapBit(const WorkImage& map, std::int32_t row, std::int32_t column) {
  return (map.pixels[static_cast<std::ptrdiff_t>(row) * map.stride + column / 8] & (0x80u >> (column % 8))) != 0;
}

// Cell rows from `row` down to the next mark of the ChangeMap in `column`; 0 when
// there is none above the map's last row.
std::int32_t RunLength(const WorkImage& changeMap, std::int32_t row, std::int32_t column) {
  for (std::int32_t k = 1; row + k < changeMap.height; ++k) {
    if (MapBit(changeMap, row + k, column)) return k;
  }
  return 0;
}

// The upper-edge row of the line in `column`, from its row in the column before:
// a rise wins over staying level, and staying level over a fall.
std::int32_t FollowedRow(const WorkImage& onsetMap, std::int32_t row, std::int32_t column) {
  if (MapBit(onsetMap, row - 1, column)) return row - 1;
  if (MapBit(onsetMap, row, column)) return row;
  if (MapBit(onsetMap, row + 1, column)) return row + 1;
  return row;
}

struct SegmentColumns {
  std::int32_t first;  // first cell column followed
  std::int32_t end;    // one past the last
  bool cleanAbove;     // whether the row above is cleaned and the row below thinned
};

// The row step for row `r` of `column`: clean the row above, thin the row below,
// cut the row, and at the segment's ends cut the partly covered neighbour byte
// against the byte two rows up.
void StepRow(WorkImage& image, const SegmentColumns& segment, std::int32_t r, std::int32_t column) {
  const std::int32_t stride = image.stride;
  std::uint8_t* row = image.pixels + static_cast<std::ptrdiff_t>(r) * stride;
  std::uint8_t* above = row - stride;
  const std::uint8_t* twoAbove = above - stride;
  if (segment.cleanAbove) {
    CleanByte(above, twoAbove, stride, column);
    std::uint8_t* below = row + stride;
    below[column] = static_cast<std::uint8_t>(below[column] & below[stride + column]);
  }
  row[column] = static_cast<std::uint8_t>(row[column] & above[column]);
  if (column == segment.first) {
    const std::int32_t left = segment.first - 1;
    row[left] = static_cast<std::uint8_t>(row[left] & twoAbove[left]);
  }
  if (column == segment.end - 1 && segment.end < stride) {
    row[segment.end] = static_cast<std::uint8_t>(row[segment.end] & twoAbove[segment.end]);
  }
}

}  // namespace

void EraseSegment(WorkImage& image, const WorkImage& changeMap, const WorkImage& onsetMap, const LineRecord& segment) {
  const SegmentColumns columns{segment.x0 / 8 + 1, segment.x1 / 8, segment.y0 > kTopMarkRow};
  if (columns.first >= columns.end || !MapBit(changeMap, segment.y0, columns.first)) return;
  const std::int32_t thickest = segment.thickness + kThickerRunRows;
  std::int32_t row = segment.y0;
  for (std::int32_t column = columns.first; column < columns.end; ++column) {
    const std::int32_t run = RunLength(changeMap, row, column);
    if (run > 0 && run < thickest) {
      for (std::int32_t r = row + 1; r <= row + run + 1; ++r) StepRow(image, columns, r, column);
    }
    row = FollowedRow(onsetMap, row, column + 1);
  }
}

}  // namespace pelorin
