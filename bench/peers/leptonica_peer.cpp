#include "peers/leptonica_peer.h"

#include <leptonica/allheaders.h>

#include <cstring>

namespace pelorin::bench {
namespace {

// Copies whole 32-bit words, turning each from the page's byte order into Pix's
// (or back: the swap is its own inverse).
void CopySwapped(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes) {
  for (std::size_t k = 0; k < bytes; k += 4) {
    std::uint32_t word;
    std::memcpy(&word, from + k, 4);
    word = __builtin_bswap32(word);
    std::memcpy(to + k, &word, 4);
  }
}

}  // namespace

LeptonicaPeer::LeptonicaPeer(MorphologySizes sizes)
    : sizes_(sizes), upwards_(selCreateBrick(sizes.bandRows + 1, 1, sizes.bandRows, 0, SEL_HIT)) {
  setMsgSeverity(L_SEVERITY_ERROR);
}

LeptonicaPeer::~LeptonicaPeer() {
  Release();
  selDestroy(&upwards_);
}

void LeptonicaPeer::Release() const {
  pixDestroy(&input_);
  pixDestroy(&lines_);
  pixDestroy(&strokes_);
  pixDestroy(&band_);
  pixDestroy(&result_);
}

Pix* LeptonicaPeer::RunOnPix(Pix* page) const {
  if (result_ != nullptr && pixSizesEqual(result_, page) == 0) {
    pixDestroy(&lines_);
    pixDestroy(&strokes_);
    pixDestroy(&band_);
    pixDestroy(&result_);
  }
  // The composite brick opening was, over both resolutions, the fastest of
  // Leptonica's brick openings on these pages, with the same pixels as the others
  // (see bench/results/sweep.md).
  lines_ = pixOpenCompBrick(lines_, page, sizes_.lineLength, 1);
  strokes_ = pixOpenCompBrick(strokes_, page, 1, sizes_.toothLength);
  band_ = pixDilate(band_, lines_, upwards_);
  pixAnd(strokes_, strokes_, band_);
  pixOr(lines_, lines_, strokes_);
  result_ = pixSubtract(result_, page, lines_);
  return result_;
}

Pix* LeptonicaPeer::ToPix(const formgen::BitPage& page, Pix* into) {
  Pix* pix = into != nullptr ? into : pixCreateNoInit(page.width(), page.height(), 1);
  CopySwapped(page.bytes().data(), reinterpret_cast<std::uint8_t*>(pixGetData(pix)), page.bytes().size());
  return pix;
}

formgen::BitPage LeptonicaPeer::FromPix(Pix* pix) {
  formgen::BitPage page(static_cast<std::int32_t>(pixGetWidth(pix)), static_cast<std::int32_t>(pixGetHeight(pix)));
  CopySwapped(reinterpret_cast<const std::uint8_t*>(pixGetData(pix)), page.Row(0), page.bytes().size());
  page.ClearPadding();
  return page;
}

formgen::BitPage LeptonicaPeer::Run(const formgen::BitPage& page) const {
  if (input_ != nullptr && (static_cast<std::int32_t>(pixGetWidth(input_)) != page.width() ||
                            static_cast<std::int32_t>(pixGetHeight(input_)) != page.height())) {
    pixDestroy(&input_);
  }
  input_ = ToPix(page, input_);
  return FromPix(RunOnPix(input_));
}

}  // namespace pelorin::bench
