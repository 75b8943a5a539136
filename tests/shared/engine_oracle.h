// The rake engine's own result for a page, through its five exports: what a front end
// that hands a page over unchanged must give back byte for byte.
#pragma once

#include <gtest/gtest.h>

#include "image/cx_image.h"
#include "pelorin.h"

namespace pelorin::test {

// `page` (1 bit) cleaned by PL_Run in a context of its own, as the imaging layer reads
// the result DIB.
inline imaging::Raster EngineResult(const imaging::Raster& page) {
  EngineContext* context = PL_Init();
  HGLOBAL input = imaging::CxImage(page).CopyToHandle();
  EXPECT_EQ(PL_Run(context, input, nullptr), PL_OK);
  HGLOBAL result = PL_GetRemoveRakeImage(context);
  imaging::CxImage cleaned(0);
  EXPECT_TRUE(cleaned.CreateFromHANDLE(result));
  PL_DestroyRemoveRakeImage(result);
  PL_Done(context);
  GlobalFree(input);
  return cleaned.GetRaster();
}

}  // namespace pelorin::test
