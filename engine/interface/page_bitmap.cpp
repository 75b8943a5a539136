/*
 * Tears down a page, reading its pixel pointer before the record goes.
 */
#include "interface/page_bitmap.h"

#include "memory/engine_memory.h"

namespace pelorin {

void ReleasePageBitmap(PageBitmap* page) {
  if (page == nullptr) return;
  EngineFree(page->pixels);
  EngineFree(page);
}

}  // namespace pelorin
