#include "erase/erase_rakes.h"

namespace pelorin {

void EraseRakes(WorkImage& /*image*/) {}

}  // namespace pelorin
