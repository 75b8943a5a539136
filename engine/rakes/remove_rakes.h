// Filtering the rake list of the EngineState in place.
#pragma once

#include "pipeline/engine_state.h"
#include "rakes/rake_record.h"

namespace pelorin {

// Walks the rake list in list order and unlinks and releases (teeth, then record)
// every rake for which drop(rake) is true; the others keep their order.
template <typename Predicate>
void RemoveRakesWhere(Predicate drop) {
  RakeRecord** link = &TheEngineState().rakes;
  while (*link != nullptr) {
    RakeRecord* rake = *link;
    if (!drop(static_cast<const RakeRecord&>(*rake))) {
      link = &rake->next;
      continue;
    }
    *link = rake->next;
    rake->next = nullptr;
    ReleaseRakeList(rake);
  }
}

}  // namespace pelorin
