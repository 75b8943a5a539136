// The tool on single inputs: what it reads, what it writes, and the overlay.
#include <gtest/gtest.h>
#include <tiffio.h>

#include "support/run_tool.h"
#include "support/test_images.h"

namespace pelorin::test {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own empty folder.
class Cleaning : public testing::Test {
 protected:
  // Runs the tool in the test's folder and expects success. It uses EXPECT because the fatal
  // ASSERT macros cannot be used in a function that returns a value.
  ToolRun Run(std::vector<std::string> arguments) {
    ToolRun run = RunPelorin(std::move(arguments), folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return run;
  }
  TempFolder folder;
};

TEST_F(Cleaning, ErasesTheCombAndKeepsTheStroke) {
  SavePng(folder / "form.png", CombPage());
  const ToolRun run = Run({"form.png"});
  EXPECT_NE(run.out.find("form.png: 1 page, "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("-> form-clean.png"), std::string::npos) << run.out;

  const imaging::CxImage cleaned = Load(folder / "form-clean.png");
  ASSERT_EQ(cleaned.GetBpp(), 1);
  ASSERT_EQ(cleaned.GetWidth(), 400u);
  // Two checks work together: no ink may lie outside the stroke, and the count must be exact, so
  // neither comb remains nor stroke pixels lost where the comb crossed them go unnoticed.
  int ink = 0;
  for (std::int32_t y = 0; y < 120; ++y)
    for (std::int32_t x = 0; x < 400; ++x)
      if (IsInk(cleaned.GetRaster(), x, y)) {
        ++ink;
        EXPECT_TRUE(InStroke(20, 60, x, y)) << x << "," << y;
      }
  EXPECT_EQ(ink, 150);
}

// The extension of file chooses the format it is saved in, and cleaned is the name the tool
// derives from it. As make is a plain function pointer, only lambdas without captures fit.
struct ReductionCase {
  const char* name;
  const char* file;
  const char* cleaned;
  imaging::Raster (*make)(const imaging::Raster& mono);
};

// Grey and colour pages of two flat tones come out as the 1-bit page they were made
// from does, whether reduced by nearness (as the viewer does) or by the adaptive
// threshold.
class Reduction : public Cleaning, public testing::WithParamInterface<ReductionCase> {};

// Cleans the 1-bit page and its grey or colour version in the same run, then compares the two
// results, so no expected picture has to be stored.
TEST_P(Reduction, CleansTheReducedPage) {
  imaging::Raster mono = CombPage();
  FillRect(mono, 5, 5, 60, 30);  // a block away from the comb, kept as it is
  SavePng(folder / "mono.png", mono);
  const imaging::Raster variant = GetParam().make(mono);
  if (std::string(GetParam().file).ends_with(".bmp")) SaveBmp(folder / GetParam().file, variant);
  else SavePng(folder / GetParam().file, variant);
  // Were the variant saved at 1 bit, no reduction would happen and the comparison would prove
  // nothing.
  ASSERT_NE(Load(folder / GetParam().file).GetBpp(), 1);

  for (const char* threshold : {"nearest", "adaptive"}) {
    SCOPED_TRACE(threshold);
    // The second pass writes to the same names as the first, hence --force.
    Run({"--force", "--threshold", threshold, "mono.png", GetParam().file});
    EXPECT_TRUE(
        SamePicture(Load(folder / GetParam().cleaned).GetRaster(), Load(folder / "mono-clean.png").GetRaster()));
  }
}

// In each pair the ink is nearer black and the paper nearer white. For the grey case, 100 lies 100
// from black and 155 from white, while 170 lies 85 from white and 170 from black.
INSTANTIATE_TEST_SUITE_P(
    Cleaning, Reduction,
    testing::Values(
        ReductionCase{"Grey", "grey.png", "grey-clean.png", [](const imaging::Raster& m) { return GreyVersion(m, 100, 170); }},
        ReductionCase{"Colour", "colour.png", "colour-clean.png",
                      [](const imaging::Raster& m) {
                        return ColourVersion(m, {120, 40, 30, 0}, {180, 240, 250, 0});
                      }},
        ReductionCase{"FourBitBmp", "four.bmp", "four-clean.bmp",
                      [](const imaging::Raster& m) { return FourBitVersion(m, {0, 0, 140, 0}, {200, 255, 255, 0}); }}),
    [](const testing::TestParamInfo<ReductionCase>& info) { return info.param.name; });

// Pages of the three-page test file: two combs at different places, and a page
// without one, which must come back unchanged.
std::vector<imaging::Raster> ThreePages() {
  imaging::Raster first = CombPage();
  imaging::Raster second = BlankPage(300, 90);
  // A solid block of 111 by 31 pixels and an upright bar two pixels wide: ink that forms no comb,
  // so every pixel of it must survive.
  FillRect(second, 10, 10, 120, 40);
  FillRect(second, 200, 50, 201, 80);
  imaging::Raster third = BlankPage(480, 200);
  DrawComb(third, 60, 100);
  return {first, second, third};
}

// Gives the compression of each page in file order. A file that cannot be opened gives an empty
// list, which fails the caller's comparison instead of crashing.
std::vector<std::uint16_t> TiffCompressions(const std::string& path) {
  std::vector<std::uint16_t> compressions;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return compressions;
  // TIFFOpen has already read the first directory, so its tag is taken before moving on.
  // TIFFReadDirectory returns 0 after the last page, which ends the loop.
  do {
    // TIFFGetField takes untyped variable arguments and stores 16 bits for this tag, so the
    // variable must have exactly this type.
    std::uint16_t compression = 0;
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    compressions.push_back(compression);
  } while (TIFFReadDirectory(tiff));
  TIFFClose(tiff);
  return compressions;
}

// Cleans the pages once as a TIFF and once as separate PNG files; page by page the results must
// match, so no page may be lost, moved or affected by its neighbours.
TEST_F(Cleaning, KeepsEveryPageOfATiff) {
  const std::vector<imaging::Raster> pages = ThreePages();
  SaveTiff(folder / "scan.tif", pages);
  for (std::size_t i = 0; i < pages.size(); ++i) SavePng(folder / ("page" + std::to_string(i) + ".png"), pages[i]);

  const ToolRun run = Run({"scan.tif", "page0.png", "page1.png", "page2.png"});
  EXPECT_NE(run.out.find("scan.tif: 3 pages"), std::string::npos) << run.out;
  // Three entries prove three pages, each stored with Group 4 fax compression.
  EXPECT_EQ(TiffCompressions(folder / "scan-clean.tif"), (std::vector<std::uint16_t>{COMPRESSION_CCITTFAX4,
                                                                                     COMPRESSION_CCITTFAX4,
                                                                                     COMPRESSION_CCITTFAX4}));
  for (int i = 0; i < 3; ++i) {
    const imaging::CxImage page = Load(folder / "scan-clean.tif", i);
    ASSERT_TRUE(page.IsValid()) << page.GetLastError();
    EXPECT_EQ(page.GetPageCount(), 3);
    EXPECT_TRUE(SamePicture(page.GetRaster(), Load(folder / ("page" + std::to_string(i) + "-clean.png")).GetRaster()))
        << "page " << i;
  }
  // The page without a comb is also compared with its source, since agreement between two cleaned
  // copies would not show that both were left unchanged.
  EXPECT_TRUE(SamePicture(Load(folder / "page1-clean.png").GetRaster(), pages[1]));
}

TEST_F(Cleaning, WritesOneFilePerPageInSinglePageFormats) {
  SaveTiff(folder / "scan.tif", ThreePages());
  // A PNG holds one picture, so the TIFF is split: page 1 keeps the plain name and later pages get
  // -p2 and -p3.
  const ToolRun run = Run({"-f", "png", "-d", "out", "scan.tif"});
  EXPECT_NE(run.out.find("-> out/scan-clean.png, out/scan-clean-p2.png, out/scan-clean-p3.png"), std::string::npos)
      << run.out;
  for (const char* name : {"out/scan-clean.png", "out/scan-clean-p2.png", "out/scan-clean-p3.png"})
    EXPECT_EQ(Load(folder / name).GetBpp(), 1) << name;
}

TEST_F(Cleaning, OutputFormatsByOptionAndByName) {
  SavePng(folder / "form.png", CombPage());
  Run({"form.png", "-f", "pbm"});
  Run({"form.png", "-o", "named.bmp"});
  // The extension .out names no format, so here -f must decide.
  Run({"form.png", "-o", "forced.out", "-f", "tif"});
  // The leading bytes show the real format whatever the name says: P4 is binary PBM, BM is a
  // bitmap, and a TIFF starts with II or MM depending on its byte order.
  EXPECT_EQ(ReadText(folder / "form-clean.pbm").substr(0, 2), "P4");
  EXPECT_EQ(ReadText(folder / "named.bmp").substr(0, 2), "BM");
  EXPECT_TRUE(ReadText(folder / "forced.out").starts_with("II*") || ReadText(folder / "forced.out").starts_with("MM"));
  for (const char* name : {"form-clean.pbm", "named.bmp", "forced.out"})
    EXPECT_TRUE(SamePicture(Load(folder / name).GetRaster(), Load(folder / "form-clean.pbm").GetRaster())) << name;
}

TEST_F(Cleaning, OverlayShowsKeptInkBlackAndRemovedPixelsRed) {
  const imaging::Raster page = CombPage();
  SavePng(folder / "form.png", page);
  const ToolRun run = Run({"form.png", "--diff", "diffs/"});
  const imaging::CxImage overlay = Load(folder / "diffs/form-diff.png");
  ASSERT_EQ(overlay.GetBpp(), 24) << overlay.GetLastError();
  const imaging::Raster cleaned = Load(folder / "form-clean.png").GetRaster();

  long red = 0;
  for (std::int32_t y = 0; y < page.height; ++y)
    for (std::int32_t x = 0; x < page.width; ++x) {
      // Pixels are stored blue first, so p[2] is red.
      const std::uint8_t* p = overlay.GetRaster().row(y) + 3 * x;
      const std::string colour = p[2] == 255 && p[1] == 0 && p[0] == 0     ? "red"
                                 : p[2] == 0 && p[1] == 0 && p[0] == 0     ? "black"
                                 : p[2] == 255 && p[1] == 255 && p[0] == 255 ? "white"
                                                                            : "other";
      // Ink in the cleaned page is black, ink only in the source is red, and the rest is white.
      // The assertion is fatal, so a wrong overlay stops at its first bad pixel instead of
      // reporting thousands.
      const std::string expected = IsInk(cleaned, x, y) ? "black" : IsInk(page, x, y) ? "red" : "white";
      ASSERT_EQ(colour, expected) << x << "," << y;
      red += colour == "red";
    }
  // Without this a run that removed nothing would pass, as its overlay would be correct too. The
  // printed count must then equal the red pixels.
  EXPECT_GT(red, 1000);
  EXPECT_NE(run.out.find(std::to_string(red) + " pixels removed"), std::string::npos) << run.out;
}

TEST_F(Cleaning, OverlayOfEveryPage) {
  SaveTiff(folder / "scan.tif", ThreePages());
  Run({"scan.tif", "--diff", "over.bmp"});
  // The names stand in byte order, where '-' sorts before '.', so over-p2.bmp precedes over.bmp.
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"over-p2.bmp", "over-p3.bmp", "over.bmp", "scan-clean.tif",
                                                     "scan.tif"}));
  // Only the third page is 480 wide, so the suffix follows the page number.
  EXPECT_EQ(Load(folder / "over-p3.bmp").GetWidth(), 480u);
}

}  // namespace
}  // namespace pelorin::test
