/*
 * Runs whole files through CleanFile in a temporary folder, and single rasters through CleanPage,
 * and holds the two to the same pixel counts. The first test writes a two-page TIFF, cleans it to
 * PNG and follows the result from the returned structure to the bytes on disk, then repeats the
 * run against its own outputs. The others cover refused inputs and outputs and grey pages. Order
 * matters within a test: the refusal of a second run depends on the files that the first one left.
 */
#include "batch/file_cleaning.h"

#include <gtest/gtest.h>

#include <span>

#include "batch/file_format.h"
#include "batch/batch_errors.h"
#include "image/cx_image.h"
#include "image/format_codes.h"
#include "support/temp_folder.h"
#include "support/test_images.h"

namespace pelorin::batch {
namespace {

// A failed encode ends only this helper, because ASSERT_TRUE returns from the function it stands
// in; the calling test goes on without the file.
void WritePages(const std::string& path, FileFormat format, std::span<const imaging::Raster> pages) {
  const imaging::EncodeResult encoded = EncodeImageFile(format, pages);
  ASSERT_TRUE(encoded.ok()) << encoded.error;
  test::WriteBytes(path, encoded.bytes);
}

TEST(FileCleaning, CleansEveryPageAndWritesUnderTheToolsNames) {
  test::TempFolder folder;
  const imaging::Raster comb = test::CombPage();
  const imaging::Raster blank = test::BlankPage(400, 120);
  const imaging::Raster pages[] = {comb, blank};
  WritePages(folder / "scan.tif", imaging::kFormatTiff, pages);

  Options png;
  png.format = imaging::kFormatPng;
  png.outputDir = folder / "out";
  const CleanedFile cleaned = CleanFile(folder / "scan.tif", png);
  ASSERT_EQ(cleaned.pages.size(), 2u);
  EXPECT_EQ(cleaned.written, (std::vector<std::string>{folder / "out/scan-clean.png", folder / "out/scan-clean-p2.png"}));
  // The expected count comes from cleaning the same raster in memory, so the trip through the TIFF
  // must not change a pixel that matters. The check for more than 0 keeps two zero counts from
  // passing as agreement.
  EXPECT_EQ(cleaned.pages[0].removedPixels, CleanPage(comb, {}).removedPixels);
  EXPECT_GT(cleaned.pages[0].removedPixels, 0);
  EXPECT_EQ(cleaned.pages[1].removedPixels, 0);

  // Reading the PNG back shows that the file holds the cleaned raster, not just that a path was
  // reported.
  const imaging::CxImage written(folder / "out/scan-clean.png", 0);
  ASSERT_TRUE(written.IsValid());
  EXPECT_EQ(written.GetRaster().pixels, cleaned.pages[0].image.pixels);
  EXPECT_TRUE(test::IsInk(cleaned.pages[0].image, 20 + 178, 60 + 21));   // the crossing stroke stays
  EXPECT_FALSE(test::IsInk(cleaned.pages[0].image, 20 + 100, 60 + 21));  // the comb's band goes

  // A second run is refused rather than replacing the outputs; PlanOutput says so too.
  EXPECT_THROW(CleanFile(folder / "scan.tif", png), FileError);
  EXPECT_THROW(PlanOutput(folder / "scan.tif", png), FileError);
  png.force = true;
  // With force the existing file is no obstacle, and the path returned is that of the first page
  // alone, without the -p2 name.
  EXPECT_EQ(PlanOutput(folder / "scan.tif", png), folder / "out/scan-clean.png");
}

TEST(FileCleaning, BadInputsAndOutputsThrowAndWriteNothing) {
  test::TempFolder folder;
  // The eight signature bytes of a PNG are correct and only what follows is not, so the signature
  // alone does not give the file away.
  test::WriteText(folder / "broken.png", "\x89PNG\r\n\x1a\n broken");
  test::WriteText(folder / "plain", "");
  const imaging::Raster comb = test::CombPage();
  WritePages(folder / "good.png", imaging::kFormatPng, {&comb, 1});
  Options belowFile;
  // An ordinary file stands where the parent folder would have to be, so the output folder cannot
  // be created.
  belowFile.outputDir = folder / "plain/out";
  Options unknownFormat;
  unknownFormat.outputFile = folder / "out.xyz";

  EXPECT_THROW(CleanFile(folder / "missing.png", {}), FileError);
  EXPECT_THROW(CleanFile(folder.path().string(), {}), FileError);
  EXPECT_THROW(CleanFile(folder / "broken.png", {}), FileError);
  EXPECT_THROW(CleanFile(folder / "good.png", belowFile), FileError);
  // An unusable extension is a mistake in the options and not in a file, hence the other exception
  // type.
  EXPECT_THROW(CleanFile(folder / "good.png", unknownFormat), OptionError);
  // The whole listing is compared, so a leftover output or a new folder would fail here as well.
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"broken.png", "good.png", "plain"}));
}

TEST(FileCleaning, GreyPagesCleanAsTheirBlackAndWhiteByEitherThreshold) {
  const imaging::Raster grey = test::GreyVersion(test::CombPage(), 100, 180);
  // The black-and-white comb sets the count that both thresholds, and the run that keeps tones,
  // have to reach.
  const std::int64_t mono = CleanPage(test::CombPage(), {}).removedPixels;
  for (Threshold threshold : {Threshold::kAdaptive, Threshold::kNearest}) {
    ScanSettings options;
    options.threshold = threshold;
    const CleanedPage cleaned = CleanPage(grey, options);
    EXPECT_EQ(cleaned.image.bpp, 1);
    EXPECT_EQ(cleaned.removedPixels, mono);
  }
  // Keeping tones changes the depth of the result, 8 bits instead of 1, but not which pixels count
  // as removed.
  ScanSettings tones;
  tones.keepTones = true;
  const CleanedPage toned = CleanPage(grey, tones);
  EXPECT_EQ(toned.image.bpp, 8);
  EXPECT_EQ(toned.removedPixels, mono);
}

}  // namespace
}  // namespace pelorin::batch
