// The Leptonica peer: the recipe of morphology_recipe.h in 1-bpp morphology.
//
// Pix keeps 1-bpp rows in 32-bit words with a row's first pixel in the most
// significant bit of its first word, and its rows are 4 * ceil(width / 32) bytes
// long, like the generated pages' rows; on a little-endian machine the page's bytes
// therefore go in and out with one byte swap per word.
#pragma once

#include "formgen/bit_page.h"
#include "peers/morphology_recipe.h"

struct Pix;
struct Sel;

namespace pelorin::bench {

class LeptonicaPeer {
 public:
  explicit LeptonicaPeer(MorphologySizes sizes);
  ~LeptonicaPeer();
  LeptonicaPeer(const LeptonicaPeer&) = delete;
  LeptonicaPeer& operator=(const LeptonicaPeer&) = delete;

  // The page with its combs removed: the page into a Pix, the recipe, and back.
  formgen::BitPage Run(const formgen::BitPage& page) const;

  // The recipe alone on a 1-bpp Pix. The result stays valid until the next call.
  Pix* RunOnPix(Pix* page) const;

  // A new Pix of the page (the caller destroys it with pixDestroy), or, with
  // `into` of the page's size, the page copied into that one.
  static Pix* ToPix(const formgen::BitPage& page, Pix* into = nullptr);
  static formgen::BitPage FromPix(Pix* pix);

 private:
  MorphologySizes sizes_;
  Sel* upwards_;  // the band's structuring element: a column of bandRows + 1 hits, origin at its foot
  // Working images kept from page to page, as a loop over pages would keep them:
  // Leptonica writes into a destination of the right size without a new one.
  mutable Pix* input_ = nullptr;
  mutable Pix* lines_ = nullptr;
  mutable Pix* strokes_ = nullptr;
  mutable Pix* band_ = nullptr;
  mutable Pix* result_ = nullptr;
  void Release() const;
};

}  // namespace pelorin::bench
