// Pelorin as the benchmarks call it: the page as a packed DIB in global memory
// through the five exports, as any caller of the engine hands it over.
#pragma once

#include "formgen/bit_page.h"
#include "pelorin.h"

namespace pelorin::bench {

// The page with its rakes removed; an empty page when PL_Run does not return 0.
formgen::BitPage RunPelorin(const formgen::BitPage& page);

// PL_Run on a prepared DIB; returns the result handle (the caller frees it with
// PL_DestroyRemoveRakeImage), null when the run failed.
HGLOBAL RunPelorinOnDib(HGLOBAL dib);

}  // namespace pelorin::bench
