#include "refine_removal.h"

#include "debris_removal.h"
#include "duplicate_combs.h"
#include "lid_removal.h"
#include "stroke_repair.h"
#include "written_rules.h"

namespace pelorin::scan {

CombRemoval RefineRemoval(const cv::Mat& ink, CombRemoval engine) {
  DropDuplicateCombs(engine.combs);
  RestoreWrittenRules(ink, engine);
  RemoveLids(ink, engine);
  RemoveDebris(ink, engine);
  RepairStrokes(ink, engine.removed, engine.combs);
  return engine;
}

}  // namespace pelorin::scan
