// The resolution of generated screen renders and reduced pages (formgen's render
// style): which source decides, and how near it comes, tagged and untagged, in grey,
// in colour and in black and white.
#include <gtest/gtest.h>

#include "content_resolution.h"
#include "grey_page.h"
#include "scan/page_resolution.h"
#include "scan_fixtures.h"

namespace pelorin::scan {
namespace {

using testing::Cropped;
using testing::FormPage;

// kFaintScan: an A4 page in formgen's scan look of seed 12, faint ink on green paper
// with grain, in which a threshold set by Otsu's method finds the grain.
enum class Look { kGrey, kColour, kOneBit, kFaintScan };

struct RenderCase {
  const char* name;
  std::int32_t dpi;  // rendered at
  Look look;
  double tag;        // the file's tag; 0 for none
  bool part;         // part of the page only, which is no paper size (grey and colour)
  ResolutionSource source;
  double share;      // the estimate within this share of `dpi` (0: exactly the tag)
};

// A render of an A5 form page at c.dpi: grey or colour as the first seed that draws
// it, black and white where half the drawing covers a pixel, or a faint scan.
imaging::Raster Render(const RenderCase& c) {
  const formgen::GeneratedPage page = FormPage(7);
  imaging::Raster render;
  if (c.look == Look::kOneBit) {
    render = testing::RasterOf(testing::Resampled(page.page, c.dpi, c.dpi), c.tag, c.tag);
  } else if (c.look == Look::kFaintScan) {
    formgen::PageOptions a4;
    a4.seed = 12;
    render = formgen::ScanFormPage(formgen::GenerateFormPage(a4), formgen::DrawScanLook(12, c.dpi), 12).image;
    render.xdpi = render.ydpi = c.tag;
    render.xdpiFromFile = render.ydpiFromFile = c.tag > 0;
  } else {
    std::uint64_t seed = 1;
    while (formgen::DrawRenderLook(seed, c.dpi, false).grey != (c.look == Look::kGrey)) ++seed;
    render = formgen::ScanFormPage(page, formgen::DrawRenderLook(seed, c.dpi, false), seed).image;
    render.xdpi = render.ydpi = c.tag;
    render.xdpiFromFile = render.ydpiFromFile = c.tag > 0;
  }
  return c.part ? Cropped(render) : render;
}

class RenderResolution : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderResolution, ComesFromTheExpectedSourceWithinItsRange) {
  const RenderCase& c = GetParam();
  const PageResolution resolution = DetectResolution(Render(c), {});
  EXPECT_EQ(resolution.x.source, c.source);
  EXPECT_EQ(resolution.y.source, c.source);
  if (c.source == ResolutionSource::kUnknown) return;
  const double truth = c.share > 0 ? c.dpi : c.tag;
  EXPECT_NEAR(resolution.x.dpi, truth, c.share > 0 ? c.share * truth : 0.01);
  EXPECT_EQ(resolution.y.dpi, resolution.x.dpi);
}

constexpr auto kFromFile = ResolutionSource::kFile;
constexpr auto kFromPaper = ResolutionSource::kPaperSize;
constexpr auto kFromContent = ResolutionSource::kContent;
constexpr auto kOverTag = ResolutionSource::kContentOverFile;
constexpr auto kNoSource = ResolutionSource::kUnknown;
// Paper sizes are whole pixels of a size in millimetres: within 1 %.
constexpr double kPaperShare = 0.01;
constexpr double kContentShare = 0.15;

INSTANTIATE_TEST_SUITE_P(
    Scan, RenderResolution,
    ::testing::Values(
        // Tagged renders keep their tags, 72 and 96 dpi included.
        RenderCase{"Grey72Tagged", 72, Look::kGrey, 72, false, kFromFile, 0},
        RenderCase{"Colour96Tagged", 96, Look::kColour, 96, true, kFromFile, 0},
        // Untagged whole pages are told by their paper size, the content choosing
        // among sizes of one shape (A5 at 72 dpi has the shape of A4 at 51).
        RenderCase{"Grey72Untagged", 72, Look::kGrey, 0, false, kFromPaper, kPaperShare},
        RenderCase{"Colour96Untagged", 96, Look::kColour, 0, false, kFromPaper, kPaperShare},
        RenderCase{"Grey150Untagged", 150, Look::kGrey, 0, false, kFromPaper, kPaperShare},
        // Untagged parts of pages fall to the content.
        RenderCase{"Grey72UntaggedPart", 72, Look::kGrey, 0, true, kFromContent, kContentShare},
        RenderCase{"Colour72UntaggedPart", 72, Look::kColour, 0, true, kFromContent, kContentShare},
        RenderCase{"Grey96UntaggedPart", 96, Look::kGrey, 0, true, kFromContent, kContentShare},
        RenderCase{"Colour96UntaggedPart", 96, Look::kColour, 0, true, kFromContent, kContentShare},
        RenderCase{"Colour150UntaggedPart", 150, Look::kColour, 0, true, kFromContent, kContentShare},
        RenderCase{"Grey200UntaggedPart", 200, Look::kGrey, 0, true, kFromContent, kContentShare},
        RenderCase{"Colour300UntaggedPart", 300, Look::kColour, 0, true, kFromContent, kContentShare},
        RenderCase{"FaintScan200Untagged", 200, Look::kFaintScan, 0, false, kFromPaper, kPaperShare},
        RenderCase{"FaintScan150UntaggedPart", 150, Look::kFaintScan, 0, true, kFromContent, kContentShare},
        // A 1-bit page's tag that the content contradicts by more than twice gives way
        // to the content; one it doubts by less stands, and so does a grey page's.
        RenderCase{"Grey72TaggedAs300", 72, Look::kGrey, 300, false, kFromFile, 0},
        RenderCase{"OneBit75TaggedAs300", 75, Look::kOneBit, 300, false, kOverTag, kContentShare},
        RenderCase{"OneBit150TaggedAs600", 150, Look::kOneBit, 600, false, kOverTag, kContentShare},
        RenderCase{"OneBit150TaggedAs200", 150, Look::kOneBit, 200, false, kFromFile, 0},
        RenderCase{"OneBit150Tagged", 150, Look::kOneBit, 150, false, kFromFile, 0},
        RenderCase{"OneBit300Tagged", 300, Look::kOneBit, 300, false, kFromFile, 0},
        // An untagged 1-bit page is never estimated.
        RenderCase{"OneBit75Untagged", 75, Look::kOneBit, 0, false, kNoSource, 0}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return info.param.name; });

// The whole faint page's grain, thresholded by Otsu's method, made specks 5 pixels
// high the most common "characters": 56 dpi for this 200-dpi scan.
TEST(ContentResolution, FaintPrintOnGrainyPaperIsNotTakenForItsGrain) {
  const RenderCase faint{"", 200, Look::kFaintScan, 0, false, kFromContent, kContentShare};
  const std::optional<double> estimate = ResolutionFromContent(GreyOf(Render(faint)));
  ASSERT_TRUE(estimate.has_value());
  EXPECT_NEAR(*estimate, 200, kContentShare * 200);
}

}  // namespace
}  // namespace pelorin::scan
