// Shared pieces of the line-detection tests: a fixture that puts the settings and
// the EngineState in the shape a run gives them, page drawing in cell units, and
// readers for the line list and the maps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "interface/work_image.h"
#include "lines/line_record.h"
#include "memory/engine_memory.h"
#include "pipeline/engine_state.h"
#include "pipeline/settings.h"
#include "support/test_pages.h"

namespace pelorin::test {

// Settings as RunPipeline sets them for detection, an empty state before and after.
class LineDetectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RestoreDefaultSettings();
    SetSetting(kSettingTallestRunRows, 4, 15);
    SetSetting(kSettingJoinGapCells, 4, 5);
    ClearEngineState();
  }
  void TearDown() override {
    pelorin::testing::FailAllocationAfter(0);
    ClearEngineState();
    RestoreDefaultSettings();
  }
};

struct ImageDeleter {
  void operator()(WorkImage* image) const { ReleaseWorkImage(image); }
};
using ImagePtr = std::unique_ptr<WorkImage, ImageDeleter>;

// A blank page of `cells` bytes per row (width 8 * cells, a multiple of 32 pixels).
inline ImagePtr BlankPage(std::int32_t cells, std::int32_t height) {
  return ImagePtr(NewWorkImage(8 * cells, height));
}

inline void SetByte(WorkImage& image, std::int32_t row, std::int32_t cell, std::uint8_t value) {
  image.pixels[row * image.stride + cell] = value;
}

// Solid bytes over cells first..last and rows top..bottom, all inclusive.
inline void FillCells(WorkImage& image, std::int32_t first, std::int32_t last, std::int32_t top,
                      std::int32_t bottom) {
  for (std::int32_t row = top; row <= bottom; ++row)
    for (std::int32_t cell = first; cell <= last; ++cell) SetByte(image, row, cell, 0xFF);
}

// A vertical run under the upper-edge mark in row `markRow`: `height` solid bytes
// from row markRow + 1 down in column `cell`.
inline void DrawRun(WorkImage& image, std::int32_t cell, std::int32_t markRow, std::int32_t height) {
  FillCells(image, cell, cell, markRow + 1, markRow + height);
}

inline bool MapBit(const WorkImage& map, std::int32_t row, std::int32_t column) { return PixelAt(map, row, column); }

// The numeric fields of a record, comparable and printable.
struct Line {
  std::int32_t x0, y0, x1, y1, extent, coveredLength, thickness, fillPercent, kind;
  std::vector<Line> parts;
  bool operator==(const Line&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Line& line) {
  out << "{x0 " << line.x0 << ", y0 " << line.y0 << ", x1 " << line.x1 << ", y1 " << line.y1 << ", extent "
      << line.extent << ", covered " << line.coveredLength << ", thickness " << line.thickness << ", fill "
      << line.fillPercent << ", kind " << line.kind;
  if (!line.parts.empty()) {
    out << ", parts";
    for (const Line& part : line.parts) out << " " << part;
  }
  return out << "}";
}

inline std::vector<Line> Snapshot(const LineRecord* head) {
  std::vector<Line> lines;
  for (const LineRecord* r = head; r != nullptr; r = r->next) {
    lines.push_back({r->x0, r->y0, r->x1, r->y1, r->extent, r->coveredLength, r->thickness, r->fillPercent,
                     r->kind, Snapshot(r->parts)});
  }
  return lines;
}

inline std::vector<Line> CurrentLines() { return Snapshot(TheEngineState().lines); }

// A traced record's fields for a segment over cells first..last with marks in rows
// y0 (left end) and y1 (right end).
inline Line Segment(std::int32_t first, std::int32_t last, std::int32_t y0, std::int32_t y1, std::int32_t thickness,
                    std::int32_t fill, std::int32_t kind) {
  const std::int32_t extent = 8 * (last - first + 1);
  return {8 * (first - 1), y0, 8 * (last + 1), y1, extent, extent, thickness, fill, kind, {}};
}

// Checks what the rest of the engine relies on: every record complete and every
// list ending; merged lines own traced parts, traced records own nothing.
inline void ExpectWellFormed(const LineRecord* head) {
  long seen = 0;
  for (const LineRecord* r = head; r != nullptr; r = r->next) {
    ASSERT_LT(++seen, 100000) << "line list does not end";
    EXPECT_TRUE(r->kind == kLineSolid || r->kind == kLineBroken || r->kind == kLineMerged) << r->kind;
    EXPECT_EQ(r->extent, r->x1 - r->x0 - 8);
    EXPECT_GE(r->thickness, 1);
    EXPECT_GE(r->fillPercent, 0);
    EXPECT_LE(r->fillPercent, 100);
    if (r->kind != kLineMerged) {
      EXPECT_EQ(r->parts, nullptr);
      continue;
    }
    ASSERT_NE(r->parts, nullptr);
    for (const LineRecord* part = r->parts; part != nullptr; part = part->next) {
      ASSERT_LT(++seen, 100000) << "parts list does not end";
      EXPECT_NE(part->kind, kLineMerged);
      EXPECT_EQ(part->parts, nullptr);
    }
  }
}

}  // namespace pelorin::test
