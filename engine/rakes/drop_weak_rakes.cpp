/*
 * Removes short rakes whose second tooth far outgrows the first.
 */
#include "rakes/detect_rakes.h"
#include "rakes/remove_rakes.h"

namespace pelorin {
namespace {

constexpr std::int32_t kMostTeethOfAWeakRake = 4;
constexpr std::int32_t kSecondToothRise = 10;

bool IsWeak(const RakeRecord& rake) {
  // First-tooth height 12 keeps a second of 22 and drops 23.
  return rake.toothCount <= kMostTeethOfAWeakRake && rake.teeth[0].height + kSecondToothRise < rake.teeth[1].height;
}

}  // namespace

std::int32_t DropWeakRakes() {
  RemoveRakesWhere(IsWeak);
  return 0;
}

}  // namespace pelorin
