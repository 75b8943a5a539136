// EngineContext: the record that PL_Init creates and every other export takes.
// It carries one run: the page of the last run and the handle of its result.
#pragma once

#include "interface/page_bitmap.h"
#include "win32/global_memory.h"

struct EngineContext {
  pelorin::PageBitmap* page;  // owned; empty before a run and after a failed one
  HGLOBAL result;             // result DIB of the last successful run; the caller's to free
};
