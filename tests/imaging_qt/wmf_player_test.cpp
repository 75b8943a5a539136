// Plain and placeable metafiles written record by record, checked by the colours of
// the rendered pixels. Unless a test changes the mapping, one logical unit is one pixel.
#include <gtest/gtest.h>

#include "image/qt/metafile_codec.h"
#include "metafile_writer.h"
#include "raster_probe.h"

namespace pelorin::imaging::testing {
namespace {

// Finish appends the end record to the writer, so each writer is rendered once. A failed decode is
// reported here, and the caller still goes on with whatever image the result holds.
Raster Render(WmfWriter& writer) {
  const DecodeResult result = DecodeMetafile(writer.Finish());
  EXPECT_TRUE(result.ok()) << result.error;
  return result.image;
}

TEST(WmfPlayer, FilledRectangleWithAndWithoutPen) {
  WmfWriter wmf;
  // The pen takes slot 0 and the brush slot 1, in the order of their creation.
  wmf.CreatePen(0, 4, Rgb(0, 0, 255)).CreateBrush(0, Rgb(255, 0, 0)).Select(0).Select(1);
  wmf.Rectangle(10, 10, 50, 50);
  // Only the pen is replaced, by the null pen in slot 2; the red brush stays selected for the
  // second rectangle.
  wmf.CreatePen(5, 0, 0).Select(2).Rectangle(60, 60, 90, 90);
  const Raster image = Render(wmf);
  ASSERT_EQ(image.width, 96);
  EXPECT_EQ(ColorAt(image, 30, 30), kRed);
  // The pen is centred on the edge at x = 10, so it reaches about two pixels to either side and
  // covers this one.
  EXPECT_EQ(ColorAt(image, 10, 30), kBlue) << "the 4-pixel pen on the left edge";
  EXPECT_EQ(ColorAt(image, 55, 55), kWhite);
  EXPECT_EQ(ColorAt(image, 61, 75), kRed) << "a null pen leaves the fill up to the edge";
  EXPECT_EQ(ColorAt(image, 75, 61), kRed);
}

TEST(WmfPlayer, LineFromCurrentPositionIsOnePixelWide) {
  WmfWriter wmf;
  // No pen is selected, so the line shows the default pen, black and one pixel wide.
  wmf.Record(0x0214, {20, 10}).Record(0x0213, {20, 80});  // MoveTo(10, 20), LineTo(80, 20)
  const Raster image = Render(wmf);
  // The samples stay a little inside the ends at 10 and 80, so it does not matter whether the end
  // pixel is drawn.
  for (int x = 12; x < 78; x += 5) EXPECT_EQ(ColorAt(image, x, 20), kBlack) << x;
  EXPECT_EQ(InkIn(image, 0, 0, 96, 19), 0);
  EXPECT_EQ(InkIn(image, 0, 21, 96, 96), 0);
}

// The star is one closed line that crosses itself and winds twice around its centre. Mode 1
// (alternate) leaves areas with an even number of crossings empty, mode 2 (winding) fills them.
// The points are wound around once and are filled in both modes.
TEST(WmfPlayer, PolyFillModeDecidesTheCentreOfAStar) {
  const std::vector<std::int16_t> star = {48, 5, 73, 85, 8, 35, 88, 35, 23, 85};
  for (const int mode : {1, 2}) {
    WmfWriter wmf;
    wmf.FillWith(Rgb(0, 0, 255)).Record(0x0106, {static_cast<std::int16_t>(mode)}).Polygon(star);
    const Raster image = Render(wmf);
    EXPECT_EQ(ColorAt(image, 48, 20), kBlue) << "a point of the star, mode " << mode;
    EXPECT_EQ(ColorAt(image, 48, 50), mode == 1 ? kWhite : kBlue) << "the centre, mode " << mode;
  }
}

TEST(WmfPlayer, PolyPolygonFillsEachPolygon) {
  std::vector<std::uint8_t> body;
  // The number of polygons comes first, then the point count of each, and only then the points of
  // all of them in one run.
  Put16(body, 2);
  Put16(body, 4);
  Put16(body, 4);
  for (int v : {10, 10, 40, 10, 40, 40, 10, 40, 60, 60, 90, 60, 90, 90, 60, 90}) Put16(body, v);
  WmfWriter wmf;
  wmf.FillWith(Rgb(0, 255, 0)).Record(0x0538, body);
  const Raster image = Render(wmf);
  EXPECT_EQ(ColorAt(image, 25, 25), kGreen);
  EXPECT_EQ(ColorAt(image, 75, 75), kGreen);
  // A point between the two squares; it would be filled if the eight points were taken for one
  // outline.
  EXPECT_EQ(ColorAt(image, 50, 50), kWhite);
}

// Ellipse, rounded rectangle, pie, chord and arc in one box (10, 10)-(90, 90); the pie
// and chord run counter-clockwise from 3 o'clock (90, 50) to 12 o'clock (50, 10).
TEST(WmfPlayer, CurvedShapes) {
  struct Case {
    const char* name;
    std::uint16_t function;
    // In file order, the reverse of the call. For the pie, 10, 50 is the end point (50, 10), then
    // 50, 90 the start point (90, 50), then bottom, right, top, left. The round rectangle starts
    // with the height and width of its corner ellipse, so its corners have a radius of 20.
    std::vector<std::int16_t> params;
    std::vector<std::pair<int, int>> filled;
    // Points that tell the shapes apart: (60, 40) lies inside the pie but on the centre's side of
    // the chord, whose straight edge runs along x - y = 40. (75, 25), with a difference of 50,
    // lies beyond that edge and is filled.
    std::vector<std::pair<int, int>> empty;
  };
  const std::vector<Case> cases = {
      {"ellipse", 0x0418, {90, 90, 10, 10}, {{50, 50}, {50, 12}, {12, 50}}, {{14, 14}, {86, 86}}},
      {"round rect", 0x061C, {40, 40, 90, 90, 10, 10}, {{50, 50}, {50, 12}, {12, 50}}, {{11, 11}, {88, 88}}},
      {"pie", 0x081A, {10, 50, 50, 90, 90, 90, 10, 10}, {{65, 35}, {52, 48}}, {{35, 65}, {35, 35}, {65, 65}}},
      {"chord", 0x0830, {10, 50, 50, 90, 90, 90, 10, 10}, {{75, 25}}, {{60, 40}, {35, 65}}},
  };
  for (const Case& c : cases) {
    // A new writer for each case, so the pen and brush of FillWith land in slots 0 and 1 every
    // time.
    WmfWriter wmf;
    wmf.FillWith(Rgb(255, 0, 0)).RecordWords(c.function, c.params);
    const Raster image = Render(wmf);
    for (auto [x, y] : c.filled) EXPECT_EQ(ColorAt(image, x, y), kRed) << c.name << " at " << x << "," << y;
    for (auto [x, y] : c.empty) EXPECT_EQ(ColorAt(image, x, y), kWhite) << c.name << " at " << x << "," << y;
  }
  WmfWriter arc;
  // Drawn with the default black pen; an arc has no fill, so the ink is the curve alone.
  arc.Record(0x0817, {10, 50, 50, 90, 90, 90, 10, 10});
  const Raster image = Render(arc);
  EXPECT_GT(InkIn(image, 50, 5, 96, 50), 20) << "the arc's quarter";
  // Columns 48 and 49 and rows 50 and 51 are left unchecked, as the ends of the arc may spill over
  // there.
  EXPECT_EQ(InkIn(image, 0, 52, 96, 96), 0);
  EXPECT_EQ(InkIn(image, 0, 0, 48, 96), 0);
}

TEST(WmfPlayer, WindowIsMappedOntoThePicture) {
  WmfWriter wmf;
  wmf.Record(0x020B, {-500, -1000});  // SetWindowOrg(-1000, -500)
  wmf.Record(0x020C, {960, 960});     // SetWindowExt(960, 960): 10 units a pixel
  // With the origin at (-1000, -500) and 10 units a pixel, x = -900 falls on (-900 + 1000) / 10 =
  // 10 and -500 on 50; y = -400 falls on 10 and 0 on 50. The square covers 10 to 50 both ways, and
  // the white samples at 8 and 52 lie just outside it.
  wmf.FillWith(Rgb(0, 0, 255)).Rectangle(-900, -400, -500, 0);
  const Raster image = Render(wmf);
  EXPECT_EQ(ColorAt(image, 30, 30), kBlue);
  EXPECT_EQ(ColorAt(image, 8, 30), kWhite);
  EXPECT_EQ(ColorAt(image, 52, 30), kWhite);
  EXPECT_EQ(ColorAt(image, 30, 52), kWhite);
}

TEST(WmfPlayer, MetricMappingModeTurnsTheYAxisUp) {
  WmfWriter wmf;
  wmf.Record(0x0103, {2});         // MM_LOMETRIC: 0.1 mm a unit, y up
  wmf.Record(0x020D, {96, 0});     // SetViewportOrg(0, 96): the origin at the bottom left
  // 127 units are 12.7 mm, or 48 pixels at 96 per inch. Counted up from the bottom edge at 96, the
  // square covers rows 48 to 96 and columns 0 to 48.
  wmf.FillWith(Rgb(0, 255, 0)).Rectangle(0, 0, 127, 127);  // half an inch square
  const Raster image = Render(wmf);
  EXPECT_EQ(ColorAt(image, 24, 72), kGreen);
  EXPECT_EQ(ColorAt(image, 24, 24), kWhite);
  EXPECT_EQ(ColorAt(image, 72, 72), kWhite);
}

TEST(WmfPlayer, RestoreDcBringsBackTheSavedBrush) {
  WmfWriter wmf;
  wmf.FillWith(Rgb(255, 0, 0)).Record(0x001E, {});  // SaveDC
  wmf.CreateBrush(0, Rgb(0, 0, 255)).Select(2).Rectangle(0, 0, 40, 40);
  // A negative level counts back from the latest save, so -1 undoes the selection of the blue
  // brush.
  wmf.Record(0x0127, {-1}).Rectangle(50, 50, 90, 90);
  const Raster image = Render(wmf);
  EXPECT_EQ(ColorAt(image, 20, 20), kBlue);
  EXPECT_EQ(ColorAt(image, 70, 70), kRed);

  // A positive level counts saves from the first; a level beyond the saves changes nothing.
  WmfWriter levels;
  // Level 1 is saved with the red brush and level 2 with the blue one; green is current when the
  // restores begin.
  levels.FillWith(Rgb(255, 0, 0)).Record(0x001E, {});
  levels.CreateBrush(0, Rgb(0, 0, 255)).Select(2).Record(0x001E, {});
  // Only two saves exist, so level 5 is ignored and the first rectangle is still green. Level 1
  // then goes straight back to red, past the blue save.
  levels.CreateBrush(0, Rgb(0, 255, 0)).Select(3).Record(0x0127, {5}).Rectangle(0, 0, 40, 40);
  levels.Record(0x0127, {1}).Rectangle(50, 50, 90, 90);
  const Raster restored = Render(levels);
  EXPECT_EQ(ColorAt(restored, 20, 20), kGreen);
  EXPECT_EQ(ColorAt(restored, 70, 70), kRed);
}

TEST(WmfPlayer, NewObjectsTakeTheLowestFreeSlot) {
  WmfWriter wmf;
  wmf.CreatePen(5, 0, 0).CreateBrush(0, Rgb(255, 0, 0)).CreateBrush(0, Rgb(0, 255, 0));  // slots 0, 1, 2
  // The red brush is deleted before it was ever selected, so the blue one drawn from slot 1 can
  // only be the new object.
  wmf.Select(0).Delete(1).CreateBrush(0, Rgb(0, 0, 255));  // takes slot 1 again
  wmf.Select(1).Rectangle(0, 0, 40, 40);
  // Slot 2 holds the green brush; if 7 or -1 replaced or cleared the selection, this rectangle
  // would not be green.
  wmf.Select(2).Select(7).Select(-1).Rectangle(50, 50, 90, 90);  // empty and foreign slots change nothing
  const Raster image = Render(wmf);
  EXPECT_EQ(ColorAt(image, 20, 20), kBlue);
  EXPECT_EQ(ColorAt(image, 70, 70), kGreen);
}

TEST(WmfPlayer, ClipRectangles) {
  WmfWriter wmf;
  wmf.FillWith(Rgb(255, 0, 0));
  // Both clip records are in file order: bottom, right, top, left.
  wmf.Record(0x0416, {80, 80, 20, 20});  // IntersectClipRect(20, 20, 80, 80)
  wmf.Record(0x0415, {60, 60, 40, 40});  // ExcludeClipRect(40, 40, 60, 60)
  wmf.Rectangle(0, 0, 96, 96);
  const Raster image = Render(wmf);
  EXPECT_EQ(ColorAt(image, 25, 25), kRed);
  // The right and bottom edges of the clip are exclusive: 79 is painted, 80 is not.
  EXPECT_EQ(ColorAt(image, 79, 79), kRed);
  EXPECT_EQ(ColorAt(image, 50, 50), kWhite);
  EXPECT_EQ(ColorAt(image, 10, 10), kWhite);
  EXPECT_EQ(ColorAt(image, 80, 50), kWhite);
}

TEST(WmfPlayer, HatchedAndNullBrushes) {
  WmfWriter wmf;
  wmf.CreatePen(5, 0, 0).CreateBrush(2, Rgb(0, 0, 255), 4).Select(0).Select(1);  // blue cross hatch
  // A colour is written low word first: -256 is 0xFF00, followed by a high word of 0. The gaps of
  // the hatch take this colour because the background mode is opaque by default.
  wmf.Record(0x0201, {-256, 0}).Rectangle(0, 0, 48, 96);  // on a green background (0x0000FF00)
  // The null brush goes to slot 2 and the pen to slot 3. A pen of width 0 still draws a line one
  // pixel wide.
  wmf.CreateBrush(1, 0).CreatePen(0, 0, 0).Select(3).Select(2).Rectangle(60, 10, 90, 40);
  const Raster image = Render(wmf);
  int blue = 0;
  int green = 0;
  for (int y = 10; y < 40; ++y)
    for (int x = 10; x < 40; ++x) {
      blue += ColorAt(image, x, y) == kBlue;
      green += ColorAt(image, x, y) == kGreen;
    }
  // Of the 900 pixels sampled, these limits ask for both colours in quantity without fixing where
  // the hatch lines fall.
  EXPECT_GT(blue, 50);
  EXPECT_GT(green, 400);
  EXPECT_EQ(ColorAt(image, 75, 25), kWhite) << "inside the null brush's rectangle";
  EXPECT_EQ(ColorAt(image, 60, 25), kBlack) << "its outline";
}

TEST(WmfPlayer, TextIsDrawnInItsColourAtItsAlignment) {
  WmfWriter wmf;
  wmf.CreateFont(-24, "Arial").Select(0);
  wmf.Record(0x0209, {0, 0}).Record(0x0102, {1});  // black text, transparent background
  wmf.TextOut(5, 5, "HHH");                        // top left aligned
  // The reference point becomes the bottom right corner of the text, so the second string ends at
  // (90, 90) and runs to the left and up.
  wmf.Record(0x012E, {2 | 8});                     // TA_RIGHT | TA_BOTTOM
  wmf.TextOut(90, 90, "HHH");
  const Raster image = Render(wmf);
  // InkIn counts every pixel that is not white, so smoothed edges count as well, and the low
  // limits leave room for differences between fonts.
  EXPECT_GT(InkIn(image, 5, 5, 48, 30), 40);
  EXPECT_EQ(InkIn(image, 0, 0, 96, 4), 0);
  EXPECT_GT(InkIn(image, 48, 66, 90, 90), 40);
  EXPECT_EQ(InkIn(image, 91, 0, 96, 96), 0);
  EXPECT_EQ(InkIn(image, 0, 40, 40, 60), 0);
}

TEST(WmfPlayer, OpaqueTextFillsItsBoxWithTheBackgroundColour) {
  WmfWriter wmf;
  wmf.CreateFont(-24, "Arial").Select(0);
  wmf.Record(0x0209, {255, 0});  // red text (COLORREF 0x000000FF)
  wmf.Record(0x0201, {-256, 0});  // on green (0x0000FF00)
  // No background mode is set, so the default opaque mode applies and the text's box is filled
  // before the letters.
  wmf.TextOut(10, 10, "HI");
  const Raster image = Render(wmf);
  int red = 0;
  int green = 0;
  for (int y = 10; y < 34; ++y)
    for (int x = 10; x < 30; ++x) {
      // Only exact colours count; blended edge pixels fall into neither sum, which is why both
      // checks are lower limits.
      red += ColorAt(image, x, y) == kRed;
      green += ColorAt(image, x, y) == kGreen;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(green, 100);
  // The filled box must end with the text and not run on to the right edge.
  EXPECT_EQ(InkIn(image, 60, 0, 96, 96), 0);
}

TEST(WmfPlayer, StretchDibKeepsTheRowOrderOfABottomUpBitmap) {
  std::vector<std::uint8_t> body;
  Put32(body, 0x00CC0020);  // SRCCOPY
  Put16(body, 0);           // DIB_RGB_COLORS
  // Each pair is height before width and y before x.
  for (int v : {2, 2, 0, 0, 80, 80, 10, 10}) Put16(body, v);  // source 2x2 at 0,0; destination 80x80 at 10,10
  // The colours are given top row first but stored bottom up, so blue and black come first in the
  // bytes. A player that ignored the row order would swap the upper and lower halves.
  const std::vector<std::uint8_t> dib =
      PackedDib24(2, 2, {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(0, 0, 0)});
  body.insert(body.end(), dib.begin(), dib.end());
  WmfWriter wmf;
  wmf.Record(0x0F43, body);
  const Raster image = Render(wmf);
  // Each source pixel becomes 40 x 40, with the borders at 50; the samples lie well inside the
  // four blocks.
  EXPECT_EQ(ColorAt(image, 30, 30), kRed);
  EXPECT_EQ(ColorAt(image, 70, 30), kGreen);
  EXPECT_EQ(ColorAt(image, 30, 70), kBlue);
  EXPECT_EQ(ColorAt(image, 70, 70), kBlack);
  EXPECT_EQ(ColorAt(image, 5, 5), kWhite);
}

TEST(WmfPlayer, PlainMetafileWithoutWindowTakesTheBoundsOfItsDrawing) {
  WmfWriter wmf = WmfWriter::Plain();
  wmf.FillWith(Rgb(255, 0, 0)).Rectangle(100, 200, 150, 230);
  const Raster image = Render(wmf);
  // The drawing is 150 - 100 = 50 wide and 230 - 200 = 30 high; the tolerance allows for rounding
  // and a margin at the edges.
  EXPECT_NEAR(image.width, 50, 2);
  EXPECT_NEAR(image.height, 30, 2);
  EXPECT_EQ(ColorAt(image, image.width / 2, image.height / 2), kRed);
}

TEST(WmfPlayer, PlainMetafileTakesTheWindowItSets) {
  WmfWriter wmf = WmfWriter::Plain();
  // The extent is written y first, so the picture is 200 wide and 100 high, and the rectangle
  // fills its upper left quarter.
  wmf.Record(0x020C, {100, 200}).FillWith(Rgb(0, 255, 0)).Rectangle(0, 0, 100, 50);
  const Raster image = Render(wmf);
  EXPECT_EQ(image.width, 200);
  EXPECT_EQ(image.height, 100);
  EXPECT_EQ(ColorAt(image, 50, 25), kGreen);
  EXPECT_EQ(ColorAt(image, 150, 75), kWhite);
}

// Records whose counts or sizes promise more than they hold are skipped; the
// records around them still play.
TEST(WmfPlayer, RecordsWithCountsBeyondTheirSizeAreSkipped) {
  std::vector<std::uint8_t> polygon;
  // Claims 30000 points but holds three; that triangle would paint half of the picture if it were
  // drawn in part.
  Put16(polygon, 30000);
  for (int v : {0, 0, 96, 0, 96, 96}) Put16(polygon, v);
  std::vector<std::uint8_t> polyPolygon;
  // Claims 3000 polygons but has room for a single point count.
  Put16(polyPolygon, 3000);
  Put16(polyPolygon, 3);
  std::vector<std::uint8_t> text;
  Put16(text, 500);
  text.insert(text.end(), {'a', 'b'});
  WmfWriter wmf;
  wmf.FillWith(Rgb(255, 0, 0)).Record(0x0324, polygon).Record(0x0538, polyPolygon).Record(0x0521, text);
  wmf.Record(0x0F43, {0x20, 0xCC, 0, 2, 2, 0, 0, 80, 80, 10, 10});  // a bitmap record without its bitmap
  wmf.Record(0x7777, {1, 2, 3}).Rectangle(40, 40, 60, 60);
  const Raster image = Render(wmf);
  EXPECT_EQ(ColorAt(image, 50, 50), kRed);
  // The final rectangle is 20 x 20 = 400 pixels, so the total shows that none of the broken
  // records left a mark.
  EXPECT_EQ(InkIn(image), 400);
}

}  // namespace
}  // namespace pelorin::imaging::testing
