// TransitionMaps: the vertical transitions between neighbouring rows of a cell map.
//
// A transition map has exactly the cell map's geometry (cell_map.h). Row k, for
// k = 0 .. height - 2, describes cell-map rows k and k + 1; the last row is all 0.
//   - ChangeMap: bit (k, j) is set when cells (k, j) and (k + 1, j) differ. Going
//     down a column the marks alternate: an upper-edge mark stands in the row just
//     above a vertical black run, its lower-edge mark in the run's last row, so a run
//     of n cells has its two marks n rows apart.
//   - OnsetMap: bit (k, j) is set when cell (k, j) is white and (k + 1, j) black: the
//     upper-edge marks only.
#pragma once

#include "interface/work_image.h"

namespace pelorin {

enum class TransitionKind {
  kChange,  // row k XOR row k + 1
  kOnset,   // (NOT row k) AND row k + 1
};

// A new transition map of `kind` built from `cellMap` a byte at a time, or null when
// an allocation fails. Only reads `cellMap`; spare bits stay 0 because they are 0
// in the cell map.
WorkImage* BuildTransitionMap(const WorkImage& cellMap, TransitionKind kind);

}  // namespace pelorin
