// Pelorin as the benchmarks call it: the page as a packed DIB in global memory
// through the five exports, as any caller of the engine hands it over.
#pragma once

#include "formgen/bit_page.h"
#include "pelorin.h"

namespace pelorin::bench {

class PelorinPeer {
 public:
  PelorinPeer() = default;
  ~PelorinPeer();
  PelorinPeer(const PelorinPeer&) = delete;
  PelorinPeer& operator=(const PelorinPeer&) = delete;

  // The page with its rakes removed (an empty page when PL_Run does not return 0):
  // the page into a DIB, PL_Run, and the result DIB back into a page.
  formgen::BitPage Run(const formgen::BitPage& page) const;

 private:
  // The input DIB, kept from page to page and refilled, as a loop over pages would
  // keep it; a page of another size gets a new one.
  mutable HGLOBAL input_ = nullptr;
};

// PL_Run on a prepared DIB; returns the result handle (the caller frees it with
// PL_DestroyRemoveRakeImage), null when the run failed.
HGLOBAL RunPelorinOnDib(HGLOBAL dib);

}  // namespace pelorin::bench
