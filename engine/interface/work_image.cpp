/*
 * Tears down a work image, freeing whatever pixels it still owns.
 */
#include "interface/work_image.h"

#include "memory/engine_memory.h"

namespace pelorin {

void ReleaseWorkImage(WorkImage* image) {
  if (image == nullptr) return;
  EngineFree(image->pixels);
  EngineFree(image);
}

}  // namespace pelorin
