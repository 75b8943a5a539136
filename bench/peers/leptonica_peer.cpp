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

LeptonicaPeer::~LeptonicaPeer() { selDestroy(&upwards_); }

Pix* LeptonicaPeer::RunOnPix(Pix* page) const {
  // The composite DWA openings were the fastest of Leptonica's brick openings in the
  // sweep, and give the same pixels as the plain rasterop ones at these sizes.
  Pix* lines = pixOpenCompBrickExtendDwa(nullptr, page, sizes_.lineLength, 1);
  Pix* strokes = pixOpenCompBrickExtendDwa(nullptr, page, 1, sizes_.toothLength);
  Pix* band = pixDilate(nullptr, lines, upwards_);
  pixAnd(strokes, strokes, band);
  pixOr(lines, lines, strokes);
  Pix* result = pixSubtract(nullptr, page, lines);
  pixDestroy(&band);
  pixDestroy(&strokes);
  pixDestroy(&lines);
  return result;
}

Pix* LeptonicaPeer::ToPix(const formgen::BitPage& page) {
  Pix* pix = pixCreateNoInit(page.width(), page.height(), 1);
  CopySwapped(page.bytes().data(), reinterpret_cast<std::uint8_t*>(pixGetData(pix)), page.bytes().size());
  return pix;
}

formgen::BitPage LeptonicaPeer::FromPix(Pix* pix) {
  formgen::BitPage page(static_cast<std::int32_t>(pixGetWidth(pix)), static_cast<std::int32_t>(pixGetHeight(pix)));
  CopySwapped(reinterpret_cast<const std::uint8_t*>(pixGetData(pix)), page.Row(0), page.bytes().size());
  page.ClearPadding();
  return page;
}

void LeptonicaPeer::Destroy(Pix* pix) { pixDestroy(&pix); }

formgen::BitPage LeptonicaPeer::Run(const formgen::BitPage& page) const {
  Pix* in = ToPix(page);
  Pix* out = RunOnPix(in);
  formgen::BitPage result = FromPix(out);
  pixDestroy(&out);
  pixDestroy(&in);
  return result;
}

}  // namespace pelorin::bench
