#include "lines/trace_segments.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "lines/chain_cursor.h"
#include "lines/line_record.h"
#include "lines/merge_segments.h"
#include "lines/segment_anchor.h"
#include "lines/stray_runs.h"
#include "memory/engine_memory.h"
#include "pipeline/bit_count_table.h"
#include "pipeline/engine_state.h"
#include "pipeline/settings.h"

namespace pelorin {
namespace {

constexpr std::int32_t kCellPixels = 8;
constexpr std::int32_t kLowestSolidFill = 80;
constexpr std::int32_t kFullFill = 100;

// The ends of one traced segment and the sums of its column measures. Both walks
// measure the start cell, so the sums cover one column more than the segment has cells.
struct Segment {
  ChainCursor left;           // the leftmost chain cell: its column and the row of its mark
  ChainCursor right;          // the rightmost chain cell
  std::int64_t runRows;       // the heights, in rows, of the runs under the measured cells
  std::int64_t blackPixels;   // the black pixels in the page bytes of those runs
  std::int32_t Cells() const { return right.column - left.column + 1; }
};

enum class Thickness { kRounded, kTruncated };

class SegmentTracer {
 public:
  SegmentTracer(const WorkImage& image, WorkImage& changeMap, std::uint8_t* workingCopy)
      : image_(image),
        changeMap_(changeMap),
        working_(workingCopy),
        stride_(static_cast<std::size_t>(changeMap.stride)),
        longCells_(SettingValue(kSettingLongSegmentCells)),
        anchorBytes_(SettingValue(kSettingAnchorBytes)),
        keepShort_(SettingValue(kSettingKeepShortSegments) != 0),
        solidCellsOnly_(SettingValue(kSettingCellThreshold) >= kCellPixels) {}

  // Runs the tracing pass over the whole working copy, appending to `*tail`.
  // Returns false when a record could not be allocated; the pass stops there.
  bool TraceAll(LineRecord** tail) {
    tail_ = tail;
    for (std::int32_t row = 0; row < changeMap_.height; ++row) {
      // Tracing only ever clears cells of the working copy, so a byte found empty when
      // the scan reaches it has no start cell left.
      const std::uint8_t* rowBytes = working_ + static_cast<std::size_t>(row) * stride_;
      for (std::int32_t byteIndex = NextNonEmptyByte(rowBytes, 0, changeMap_.stride); byteIndex < changeMap_.stride;
           byteIndex = NextNonEmptyByte(rowBytes, byteIndex + 1, changeMap_.stride)) {
        const std::size_t offset = static_cast<std::size_t>(row) * stride_ + static_cast<std::size_t>(byteIndex);
        // Tracing clears cells and sets none, so the next start in the byte is its
        // first bit still set at or after the one reached.
        for (std::int32_t bit = 0; bit < 8; ++bit) {
          const auto remaining = static_cast<std::uint8_t>(working_[offset] & (0xFFu >> bit));
          if (remaining == 0) break;
          bit = std::countl_zero(remaining);
          if (!TraceFrom(CursorAt(stride_, row, byteIndex * 8 + bit))) return false;
        }
      }
    }
    return true;
  }

 private:
  bool TraceFrom(const ChainCursor& start) {
    Segment segment{start, start, 0, 0};
    WalkToEnd(segment.right, ChainSide::kRight);
    WalkToEnd(segment.left, ChainSide::kLeft);
    const std::int32_t cells = segment.Cells();

    // The walks only read the maps, so the column measures, which only a recorded
    // segment needs, are taken by walking again once the segment is known to be one.
    if (cells >= longCells_) {
      Measure(start, segment);
      if (!Append(segment, Thickness::kRounded)) return false;
    } else if (IsSegmentAnchored(image_, segment.right.row, segment.left.column, segment.right.column,
                                 anchorBytes_)) {
      if (keepShort_) {
        Measure(start, segment);
        if (!Append(segment, Thickness::kTruncated)) return false;
      }
    } else {
      RemoveMarks(segment);
    }
    ClearWalk(segment.left, cells);
    return true;
  }

  // Moves `cell` along the chain on `side` to its last cell.
  void WalkToEnd(ChainCursor& cell, ChainSide side) const {
    while (StepAlongChain(working_, stride_, cell, side)) {
    }
  }

  // The sums of the right walk and the left walk from `start`, each measuring every
  // cell it visits, `start` in both.
  void Measure(const ChainCursor& start, Segment& segment) const {
    for (ChainSide side : {ChainSide::kRight, ChainSide::kLeft}) {
      ChainCursor cell = start;
      do {
        MeasureColumn(cell, segment);
      } while (StepAlongChain(working_, stride_, cell, side));
    }
  }

  // Adds the height of the run under `cell` and the black pixels of its page bytes.
  // The run's bytes are those of its black cells; where only a byte of eight black
  // pixels makes a black cell, they need not be read.
  void MeasureColumn(const ChainCursor& cell, Segment& segment) const {
    const std::int32_t runRows = MarkDistanceBelow(changeMap_.pixels, stride_, changeMap_.height, cell);
    segment.runRows += runRows;
    if (solidCellsOnly_) {
      segment.blackPixels += static_cast<std::int64_t>(kCellPixels) * runRows;
      return;
    }
    const std::uint8_t* byte =
        image_.pixels + static_cast<std::ptrdiff_t>(cell.row + 1) * image_.stride + cell.column;
    for (std::int32_t k = 0; k < runRows; ++k, byte += image_.stride) segment.blackPixels += BitCountTable[*byte];
  }

  bool Append(const Segment& segment, Thickness rule) {
    auto* record = EngineNew<LineRecord>();
    if (record == nullptr) return false;
    const std::int32_t cells = segment.Cells();
    const std::int64_t measures = cells + 1;
    record->x0 = kCellPixels * (segment.left.column - 1);
    record->y0 = segment.left.row;
    record->x1 = kCellPixels * (segment.right.column + 1);
    record->y1 = segment.right.row;
    record->extent = kCellPixels * cells;
    record->coveredLength = record->extent;
    if (rule == Thickness::kRounded) {
      record->thickness =
          static_cast<std::int32_t>(static_cast<double>(segment.runRows) / static_cast<double>(measures) + 0.5);
    } else {
      record->thickness = static_cast<std::int32_t>(segment.runRows / measures);
    }
    const std::int64_t fullPixels = static_cast<std::int64_t>(record->thickness) * record->extent;
    const auto fill = static_cast<std::int32_t>(static_cast<double>(segment.blackPixels) /
                                                static_cast<double>(fullPixels) * 100.0);
    record->fillPercent = fill > kFullFill ? kFullFill : fill;
    if (rule == Thickness::kRounded) {
      record->kind = record->fillPercent >= kLowestSolidFill ? kLineSolid : kLineBroken;
    } else {
      record->kind = kLineShortAnchored;
    }
    *tail_ = record;
    tail_ = &record->next;
    return true;
  }

  // Takes an unanchored short segment out of the ChangeMap, both marks of each run,
  // following the chain right from its left end to the column of its right end.
  void RemoveMarks(const Segment& segment) {
    ChainCursor cell = segment.left;
    for (;;) {
      ClearCell(changeMap_.pixels, cell);
      const std::int32_t runRows = MarkDistanceBelow(changeMap_.pixels, stride_, changeMap_.height, cell);
      if (runRows != 0) ClearCell(changeMap_.pixels, Down(cell, stride_, runRows));
      if (cell.column == segment.right.column) return;
      if (!StepAlongChain(working_, stride_, cell, ChainSide::kRight)) return;
    }
  }

  // Clears exactly `cells` cells of the working copy from `cell` rightwards,
  // preferring the upper path and keeping the row where the chain breaks off.
  void ClearWalk(ChainCursor cell, std::int32_t cells) {
    ClearCell(working_, cell);
    for (std::int32_t k = 1; k < cells; ++k) {
      if (!StepAlongChain(working_, stride_, cell, ChainSide::kRight)) cell = Beside(cell, ChainSide::kRight);
      ClearCell(working_, cell);
    }
  }

  const WorkImage& image_;
  WorkImage& changeMap_;
  std::uint8_t* working_;
  std::size_t stride_;
  std::int32_t longCells_;
  std::int32_t anchorBytes_;
  bool keepShort_;
  bool solidCellsOnly_;  // the cell map took a cell for black only for a byte of 255
  LineRecord** tail_ = nullptr;
};

}  // namespace

std::int32_t TraceSegments(const WorkImage& image) {
  EngineState& state = TheEngineState();
  WorkImage* changeMap = state.changeMap;
  if (changeMap == nullptr || state.onsetMap == nullptr) return 1;
  auto* workingCopy =
      static_cast<std::uint8_t*>(EngineAllocForOverwrite(static_cast<std::size_t>(changeMap->byteCount)));
  if (workingCopy == nullptr) return 1;
  std::memcpy(workingCopy, changeMap->pixels, static_cast<std::size_t>(changeMap->byteCount));

  RemoveStrayRuns(workingCopy, *changeMap, *state.onsetMap, SettingValue(kSettingTallestRunRows));
  LineRecord** tail = &state.lines;
  while (*tail != nullptr) tail = &(*tail)->next;
  SegmentTracer tracer(image, *changeMap, workingCopy);
  const bool complete = tracer.TraceAll(tail);

  MergeSegments();
  EngineFree(workingCopy);
  return complete ? 0 : 1;
}

}  // namespace pelorin
