/*
 * Writes glyphs, text and signatures with an unsteady hand, by moving the points of a pen path at
 * random and drawing a smooth curve through them. Text is built from single characters, each with
 * its own size, stretch and slant, while a signature is one unbroken path. Everything is in
 * pixels, and the random draws happen in a fixed order, so the same generator state gives the same
 * strokes.
 */
#include "formgen/handwriting.h"

#include <utility>
#include <vector>

#include "formgen/pen.h"
#include "formgen/stroke_font.h"

namespace pelorin::formgen {
namespace {

double PenWidthAt(const Hand& hand, Random& random) { return hand.penWidth * random.Real(0.7, 1.3); }

}  // namespace

double WriteCharacter(BitPage& page, char c, double x, double baseline, const Hand& hand, Random& random) {
  const Glyph* glyph = FindGlyph(c);
  // Zero means that nothing was drawn and no random number was used.
  if (glyph == nullptr) return 0;
  // Pixels per glyph unit: a height of 48 gives 4, varied by up to a tenth for each character.
  const double unit = hand.height / kCapHeightUnits * random.Real(0.9, 1.1);
  const double stretch = random.Real(0.85, 1.15);
  const double slant = hand.slant + random.Real(-0.06, 0.06);
  const double shake = hand.shake * hand.height;
  for (const GlyphStroke& stroke : glyph->strokes) {
    std::vector<PenPoint> points;
    for (std::size_t k = 0; k < stroke.xs.size(); ++k) {
      // Height above the baseline, which also sets how far the slant pushes a point to the right:
      // 48 pixels up at slant 0.2 is 9.6. Points below the baseline have a negative height and
      // move left.
      const double up = (kCapHeightUnits - stroke.ys[k]) * unit;
      const double px = x + stroke.xs[k] * unit * stretch + slant * up + random.Real(-shake, shake);
      const double py = baseline - up + random.Real(-shake, shake);
      points.push_back({px, py, PenWidthAt(hand, random)});
    }
    DrawPolyline(page, SmoothCurve(points, stroke.shape == GlyphStroke::Shape::kClosed));
  }
  // The advance leaves out slant and shake, so a leaning letter may reach into the next one's
  // space.
  return glyph->width * unit * stretch + hand.penWidth;
}

double WriteText(BitPage& page, std::string_view text, double x, double baseline, const Hand& hand, Random& random) {
  const double gap = kLetterGapUnits * hand.height / kCapHeightUnits;
  double left = x;
  for (char c : text) {
    const double drift = random.Real(-0.04, 0.04) * hand.height;
    const double width = c == ' ' ? hand.height * 0.45 : WriteCharacter(page, c, left, baseline + drift, hand, random);
    // The gap also follows spaces, missing characters and the last letter, so further text can
    // start straight at the returned x.
    left += width + gap * random.Real(0.6, 1.4);
  }
  return left;
}

void WriteScribble(BitPage& page, double x, double baseline, double width, double height, const Hand& hand, Random& random) {
  // A signature: a tall first letter, then arches, loops and dips of varying height,
  // and a flourish that swings back under them.
  std::vector<PenPoint> points{{x, baseline, PenWidthAt(hand, random)}};
  double at = x;
  bool first = true;
  // Steps are fractions of the height, so height must be positive for the loop to move on. The
  // last step may end a little beyond x + width.
  while (at < x + width) {
    const double rise = height * (first ? random.Real(0.9, 1.0) : random.Real(0.3, 0.8));
    const double step = height * random.Real(0.3, 0.6);
    const double kind = random.Unit();
    // Three in ten strokes are loops: the pen goes up to the right, swings back to the left and
    // comes down again.
    if (kind < 0.3) {
      points.push_back({at + step * 0.9, baseline - rise, PenWidthAt(hand, random)});
      points.push_back({at + step * 0.2, baseline - rise * 0.75, PenWidthAt(hand, random)});
      points.push_back({at + step * 0.8, baseline, PenWidthAt(hand, random)});
    } else if (kind < 0.45) {
      points.push_back({at + step * 0.5, baseline + rise * 0.35, PenWidthAt(hand, random)});
      points.push_back({at + step, baseline - rise * 0.2, PenWidthAt(hand, random)});
    } else {
      points.push_back({at + step * 0.5, baseline - rise, PenWidthAt(hand, random)});
      const double settle = random.Real(-0.1, 0.1) * height;
      points.push_back({at + step, baseline + settle, PenWidthAt(hand, random)});
    }
    at += step;
    first = false;
  }
  points.push_back({at + height * 0.3, baseline + height * 0.15, PenWidthAt(hand, random)});
  // Swings back to about the middle of the signature, then to near its start, both below the
  // baseline.
  for (const auto& [along, below] : {std::pair{0.4, 0.25}, std::pair{0.0, 0.2}}) {
    const double swingX = x + width * (along + random.Real(0.0, 0.15));
    const double swingY = baseline + height * (below + random.Real(0.0, 0.1));
    points.push_back({swingX, swingY, PenWidthAt(hand, random)});
  }
  DrawPolyline(page, SmoothCurve(points, false));
}

}  // namespace pelorin::formgen
