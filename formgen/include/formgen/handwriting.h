// Handwriting: characters and scribbles written by a shaky hand with a pen whose
// width changes along the stroke. Characters are the stroke font's glyphs with every
// point displaced at random, slanted, and drawn as smooth curves; a scribble (a
// signature) is a smooth random curve running to the right.
#pragma once

#include <string_view>

#include "formgen/bit_page.h"
#include "formgen/random.h"

namespace pelorin::formgen {

struct Hand {
  double height = 40;    // pixels from the top of a capital to its baseline
  double penWidth = 3;   // mean pen diameter in pixels
  double slant = 0.15;   // x shift per pixel of height, to the right going up
  double shake = 0.045;  // displacement of each glyph point, as a share of the height
};

// Writes character `c` with the left edge of its glyph near x and its baseline near
// row `baseline`. Characters the font lacks write nothing. Returns the glyph's width
// in pixels as written.
double WriteCharacter(BitPage& page, char c, double x, double baseline, const Hand& hand, Random& random);

// Writes `text` from x on `baseline`, with uneven gaps between characters and a
// baseline that wanders a little. Returns the x just right of the last character.
double WriteText(BitPage& page, std::string_view text, double x, double baseline, const Hand& hand, Random& random);

// A signature-like scribble from x to about x + width: letter-like arches and loops
// up to `height` pixels above `baseline`, dips below it, and a closing flourish up
// to 0.4 * height below it.
void WriteScribble(BitPage& page, double x, double baseline, double width, double height, const Hand& hand, Random& random);

}  // namespace pelorin::formgen
