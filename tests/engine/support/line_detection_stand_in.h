// What line detection leaves in the EngineState, made by hand for the tests of the
// stages that come after it: the ChangeMap and OnsetMap of a page, and LineRecords.
//
// The maps follow the definitions that line detection works to: one cell per page
// byte, black when all eight pixels are black; cell-map rows 0-2 and the last three
// rows and cell column 0 cleared; ChangeMap row k = cells(k) XOR cells(k + 1), OnsetMap
// row k = NOT cells(k) AND cells(k + 1), last row zero. Segment tracing would also
// remove the marks of isolated and over-tall runs; these maps keep every mark.
#pragma once

#include <cstdint>
#include <vector>

#include "interface/work_image.h"
#include "lines/line_record.h"
#include "memory/engine_memory.h"
#include "pipeline/engine_state.h"

namespace pelorin::test {

inline WorkImage* NewCellShapedMap(const WorkImage& page) {
  auto* map = EngineNew<WorkImage>();
  map->width = page.stride;
  map->height = page.height;
  map->rows = page.height;
  map->stride = page.stride / 8 + 1;
  map->byteCount = map->stride * map->height;
  map->pixels = static_cast<std::uint8_t*>(EngineAlloc(static_cast<std::size_t>(map->byteCount)));
  return map;
}

// Replaces the EngineState's maps with those of `page`.
inline void InstallTransitionMaps(const WorkImage& page) {
  EngineState& state = TheEngineState();
  ReleaseWorkImage(state.changeMap);
  ReleaseWorkImage(state.onsetMap);
  WorkImage* cells = NewCellShapedMap(page);
  for (std::int32_t row = 3; row + 3 < page.height; ++row) {
    for (std::int32_t j = 1; j < page.stride; ++j) {
      if (page.pixels[row * page.stride + j] == 0xFF) cells->pixels[row * cells->stride + j / 8] |= 0x80 >> (j % 8);
    }
  }
  state.changeMap = NewCellShapedMap(page);
  state.onsetMap = NewCellShapedMap(page);
  for (std::int32_t row = 0; row + 1 < page.height; ++row) {
    for (std::int32_t b = 0; b < cells->stride; ++b) {
      const std::uint8_t upper = cells->pixels[row * cells->stride + b];
      const std::uint8_t lower = cells->pixels[(row + 1) * cells->stride + b];
      state.changeMap->pixels[row * cells->stride + b] = static_cast<std::uint8_t>(upper ^ lower);
      state.onsetMap->pixels[row * cells->stride + b] = static_cast<std::uint8_t>(~upper & lower);
    }
  }
  ReleaseWorkImage(cells);
}

struct LineSpec {
  std::int32_t x0, y0, x1, y1, thickness, kind;
};

// A zero-filled LineRecord with the given geometry; extent = coveredLength = x1 - x0 - 8.
inline LineRecord* NewLine(const LineSpec& shape) {
  auto* line = EngineNew<LineRecord>();
  line->x0 = shape.x0;
  line->y0 = shape.y0;
  line->x1 = shape.x1;
  line->y1 = shape.y1;
  line->extent = shape.x1 - shape.x0 - 8;
  line->coveredLength = line->extent;
  line->thickness = shape.thickness;
  line->fillPercent = 100;
  line->kind = shape.kind;
  return line;
}

// Replaces the EngineState's line list with new records of `shapes`, in order; returns its head.
inline LineRecord* InstallLines(const std::vector<LineSpec>& shapes) {
  EngineState& state = TheEngineState();
  ReleaseLineList(state.lines);
  state.lines = nullptr;
  LineRecord** link = &state.lines;
  for (const LineSpec& shape : shapes) {
    *link = NewLine(shape);
    link = &(*link)->next;
  }
  return state.lines;
}

}  // namespace pelorin::test
