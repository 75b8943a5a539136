// Salt-and-pepper noise, as a dusty scanner leaves it: black specks on the paper and
// white pin holes in the ink.
#pragma once

#include "formgen/generated_page.h"
#include "formgen/random.h"

namespace pelorin::formgen {

struct NoiseLevels {
  double pepper = 0;  // black specks per pixel of the page (each 1 pixel, or 2 x 2)
  double salt = 0;    // chance of each black pixel to turn white
};

// Adds the noise to `page` and keeps its masks true: a speck is ink (it lands in
// inkMask, and only on white pixels), a pin hole is cleared from the page and from
// whichever mask held the pixel.
void AddSaltAndPepper(GeneratedPage& page, const NoiseLevels& noise, Random& random);

}  // namespace pelorin::formgen
