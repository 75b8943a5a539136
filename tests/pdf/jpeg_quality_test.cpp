// Kept tones of a JPEG page are written back at about the quality they came at.
#include <gtest/gtest.h>

#include "image/codecs/jpeg_codec.h"
#include "pdf/jpeg_quality.h"
#include "support/pdf_test_files.h"

namespace pelorin::test {
namespace {

TEST(JpegQuality, TheEstimateGivesBackTheQualityTheEncoderWasGiven) {
  const imaging::Raster picture = TestPicture(40, 24, 24);
  for (const int quality : {10, 40, 75, 90, 100}) {
    const imaging::EncodeResult jpeg = imaging::EncodeJpeg(picture, quality);
    ASSERT_TRUE(jpeg.ok());
    // About: baseline tables are clipped at 255 at the low end and at 1 at the high end.
    const std::optional<int> estimate = pdf::EstimateJpegQuality(jpeg.bytes);
    ASSERT_TRUE(estimate);
    EXPECT_NEAR(*estimate, quality, 2);
  }
  const std::vector<std::uint8_t> notJpeg = {0xFF, 0xD8, 0xFF, 0xDA, 0, 2};
  EXPECT_EQ(pdf::EstimateJpegQuality(notJpeg), std::nullopt);
}

}  // namespace
}  // namespace pelorin::test
