// Page styles and paper sizes: the presets from which a whole form page is made.
//
// A style fixes the ranges the layout draws its comb, rule and noise parameters from,
// in pixels at 300 dpi (the layout scales them to the page's dpi):
//   clean        thin lines, pitches of 40 to 80 pixels, no skew, no noise;
//   skewed       clean, with the whole page skewed one row every 250 to 600 columns;
//   thick        lines and teeth 4 to 7 pixels thick;
//   small-pitch  combs with teeth every 12 to 24 pixels;
//   noisy        clean, with black specks on the paper and pin holes in the ink;
// and rows of closed character boxes (a lid over the teeth), the writing crossing
// lids, base lines and sides:
//   closed       each field one row of boxes;
//   joined       each field two rows of boxes, the lower one closed by the upper
//                one's base line, every box sharing its sides and lines with its
//                neighbours;
// and negatives (negative_page.h): printed matter that has no comb but stands on
// lines at a pitch as teeth do, which must be left alone:
//   label-digits rows of closed boxes, each numbered by a printed digit standing on
//                its lid;
//   underlined   headings and labels printed on an underline;
//   date-mask    date and time masks (DD-MM-YYYY) spaced out on an underline;
//   table        ruled tables with a header row, some of equal columns;
//   grid         square grids of number puzzles, thick lines every third cell;
//   staff        staves of five lines with notes, stems, beams and bar lines.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelorin::formgen {

enum class PageStyle {
  kClean,
  kSkewed,
  kThick,
  kSmallPitch,
  kNoisy,
  kClosed,
  kJoined,
  kLabelDigits,
  kUnderlined,
  kDateMask,
  kTable,
  kGrid,
  kStaff,
};

// The styles of open combs, those of closed boxes, and the negatives.
inline constexpr std::array<PageStyle, 5> kOpenCombStyles = {PageStyle::kClean, PageStyle::kSkewed, PageStyle::kThick,
                                                              PageStyle::kSmallPitch, PageStyle::kNoisy};
inline constexpr std::array<PageStyle, 2> kBoxStyles = {PageStyle::kClosed, PageStyle::kJoined};
inline constexpr std::array<PageStyle, 6> kNegativeStyles = {PageStyle::kLabelDigits, PageStyle::kUnderlined,
                                                              PageStyle::kDateMask,    PageStyle::kTable,
                                                              PageStyle::kGrid,        PageStyle::kStaff};

// Whether the style is one of kNegativeStyles.
bool IsNegative(PageStyle style);

// How the rows of boxes of a style are closed.
enum class BoxClosure {
  kOpen,    // combs: a base line and teeth
  kClosed,  // a lid over the teeth
  kJoined,  // two rows, the upper one's base line the lower one's lid
};

// "clean", "skewed", "thick", "small-pitch", "noisy", "closed", "joined", and the
// negatives' names above.
std::string_view StyleName(PageStyle style);

// The style of that name, or nothing.
std::optional<PageStyle> StyleFromName(std::string_view name);

// Closed ranges lo..hi of whole pixels at 300 dpi.
struct PixelRange {
  std::int32_t lo;
  std::int32_t hi;
};

struct StyleParameters {
  PixelRange pitch;
  PixelRange toothHeight;
  PixelRange toothWidth;
  PixelRange combLine;         // base line thickness
  PixelRange rule;             // thickness of plain lines and box frames
  double printPen;             // printed text pen, as a multiple of the clean one
  PixelRange shearStep;        // columns per row of page skew; {0, 0} for none
  double pepper;               // noise, as in NoiseLevels
  double salt;
  BoxClosure closure = BoxClosure::kOpen;
};

const StyleParameters& ParametersOf(PageStyle style);

// The margin round every page's content, in pixels at 300 dpi.
inline constexpr double kPageMargin = 150;

struct Paper {
  std::string_view name;
  double widthMm;
  double heightMm;
};

// "a4" (the default paper), "a5", "letter", "legal"; nothing for another name.
std::optional<Paper> PaperFromName(std::string_view name);

// Pixels for `millimetres` at `dpi`, rounded to the nearest whole pixel.
std::int32_t PixelsFor(double millimetres, std::int32_t dpi);

}  // namespace pelorin::formgen
