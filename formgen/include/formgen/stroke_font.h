// StrokeFont: the generator's own single-line font for capital letters, digits and a
// few marks (space - / . : ,). Glyphs are pen paths, not outlines: printed text draws
// them with a steady pen, handwriting (handwriting.h) with a shaky hand.
//
// Glyph units: x from 0 to the glyph's width, y from 0 at the top of a capital to
// kCapHeightUnits on the baseline (a comma reaches a little below it).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "formgen/bit_page.h"

namespace pelorin::formgen {

inline constexpr double kCapHeightUnits = 12.0;

struct GlyphStroke {
  enum class Shape { kStraight, kSmooth, kClosed };
  Shape shape = Shape::kStraight;  // straight segments, a smooth curve, or a closed smooth loop
  std::vector<double> xs;
  std::vector<double> ys;
};

struct Glyph {
  double width = 0;  // units from the glyph's left edge to its right edge
  std::vector<GlyphStroke> strokes;
};

// The glyph of `c`, or null for a character the font does not have. The space has a
// glyph with a width and no strokes; lower-case letters are not in the font.
const Glyph* FindGlyph(char c);

// Units between two glyphs of a word, before the pen's own width is added.
inline constexpr double kLetterGapUnits = 2.5;

// Width in pixels of `text` printed at `capHeight` pixels with a pen `penWidth` wide;
// characters the font lacks count as spaces.
double PrintedTextWidth(std::string_view text, double capHeight, double penWidth);

// Prints `text` with its first glyph's left edge at x and its baseline at row
// `baseline`, capitals `capHeight` pixels tall, with a round pen `penWidth` wide.
// Returns the x just right of the last glyph (the x where following text would start).
double DrawPrintedText(BitPage& page, std::string_view text, double x, double baseline, double capHeight, double penWidth);

}  // namespace pelorin::formgen
