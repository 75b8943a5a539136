#include "rakes/detect_rakes.h"

#include <algorithm>

#include "memory/engine_memory.h"
#include "pipeline/engine_state.h"
#include "rakes/column_heights.h"
#include "rakes/pitch_search.h"
#include "rakes/rake_angle.h"
#include "rakes/teeth.h"

namespace pelorin {
namespace {

constexpr std::int32_t kWindowMargin = 10;
constexpr std::int32_t kAcceptedScore = 75;  // a rake must score more than this
constexpr std::int32_t kFewestTeeth = 3;

// The teeth of one line's window and the two lists of the pitch search. Each list
// can hold every tooth of the window, so a candidate never has to grow.
struct ToothLists {
  ToothSpan* window = nullptr;
  ToothSpan* candidate = nullptr;
  ToothSpan* best = nullptr;

  bool Allocate(std::int32_t count) {
    window = EngineNewArray<ToothSpan>(static_cast<std::size_t>(count));
    candidate = window == nullptr ? nullptr : EngineNewArray<ToothSpan>(static_cast<std::size_t>(count));
    best = candidate == nullptr ? nullptr : EngineNewArray<ToothSpan>(static_cast<std::size_t>(count));
    return best != nullptr;
  }
  void Release() {
    EngineFree(window);
    EngineFree(candidate);
    EngineFree(best);
  }
};

// Makes the rake from the line's window teeth when their best pitch scores enough.
// The rake takes over lists.best; null when the line is no rake or memory is short.
RakeRecord* RakeFromTeeth(LineRecord& line, const std::int32_t* heights, std::int32_t columnCount,
                          std::int32_t toothCount, std::int32_t firstColumn, double angleDegrees) {
  ToothLists lists;
  if (!lists.Allocate(toothCount)) {
    lists.Release();
    return nullptr;
  }
  CollectTeeth(heights, columnCount, lists.window);
  const PitchSearchResult found = SearchPitch(lists.window, toothCount, lists.candidate, lists.best);
  RakeRecord* rake = found.score > kAcceptedScore ? EngineNew<RakeRecord>() : nullptr;
  if (rake == nullptr) {
    lists.Release();
    return nullptr;
  }

  std::int64_t heightSum = 0;
  for (std::int32_t k = 0; k < found.toothCount; ++k) {
    ToothSpan& tooth = lists.best[k];
    tooth.start += firstColumn;
    tooth.end += firstColumn;
    heightSum += tooth.height;
  }
  rake->x0 = line.x0;
  rake->y0 = line.y0;
  rake->x1 = line.x1;
  rake->y1 = line.y1;
  rake->lineThickness = line.thickness;
  rake->pitch = found.pitch;
  rake->toothHeight = static_cast<std::int32_t>(heightSum / found.toothCount);
  rake->angleDegrees = angleDegrees;
  rake->teeth = lists.best;
  rake->toothCount = found.toothCount;
  rake->line = &line;
  lists.best = nullptr;
  lists.Release();
  return rake;
}

// The rake standing on `line`, or null.
RakeRecord* ExamineLine(const WorkImage& image, LineRecord& line) {
  const std::int32_t firstByte = std::max(line.x0 - kWindowMargin, 0) / 8;
  const std::int32_t lastByte = std::min(line.x1 + kWindowMargin, image.width) / 8;
  if (firstByte > lastByte) return nullptr;
  const std::int32_t firstColumn = 8 * firstByte;
  const std::int32_t columnCount = 8 * (lastByte - firstByte + 1);

  const double angleDegrees = LineAngleDegrees(line);
  const double tanA = TangentOfDegrees(angleDegrees);

  auto* heights = EngineNewArray<std::int32_t>(static_cast<std::size_t>(columnCount));
  if (heights == nullptr) return nullptr;
  MeasureColumnHeights(image, firstColumn, columnCount, line.y0, tanA, heights);
  const std::int32_t toothCount = CountTeeth(heights, columnCount);
  RakeRecord* rake = toothCount < kFewestTeeth
                         ? nullptr
                         : RakeFromTeeth(line, heights, columnCount, toothCount, firstColumn, angleDegrees);
  EngineFree(heights);
  return rake;
}

RakeRecord* Reversed(RakeRecord* head) {
  RakeRecord* reversed = nullptr;
  while (head != nullptr) {
    RakeRecord* next = head->next;
    head->next = reversed;
    reversed = head;
    head = next;
  }
  return reversed;
}

}  // namespace

std::int32_t DetectRakes(const WorkImage& image, LineRecord* lines) {
  EngineState& state = TheEngineState();
  ReleaseRakeList(state.rakes);
  state.rakes = nullptr;

  RakeRecord* found = nullptr;
  for (LineRecord* line = lines; line != nullptr; line = line->next) {
    RakeRecord* rake = ExamineLine(image, *line);
    if (rake == nullptr) continue;
    rake->next = found;
    found = rake;
  }
  state.rakes = Reversed(found);
  return 0;
}

}  // namespace pelorin
