// Hostile sizes and cut files: every decoder refuses a declared size beyond the limits
// before it allocates anything, and survives any file cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/codecs/bmp_codec.h"
#include "image/codecs/dib_codec.h"
#include "image/codecs/ico_codec.h"
#include "image/codecs/pcx_codec.h"
#include "image/codecs/pgx_codec.h"
#include "image/codecs/png_codec.h"
#include "image/codecs/pnm_codec.h"
#include "image/codecs/sun_raster_codec.h"
#include "image/codecs/tga_codec.h"
#include "image/codecs/wbmp_codec.h"
#include "image/format_codes.h"
#include "image/format_recognition.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging {
namespace {

using test::Bytes;

std::vector<std::uint8_t> DibHeader(std::uint32_t width, std::uint32_t height, int bpp) {
  return Bytes().u32le(40).u32le(width).u32le(height).u16le(1).u16le(bpp).zeros(24).get();
}

// Tiny files whose headers declare images far beyond kMaxPixelCount (or kMaxDimension).
// Were the size not checked first, the sanitizer build would stop on the allocation.
TEST(DecoderLimits, HugeDeclaredSizesAreRefusedBeforeAllocation) {
  struct Case {
    const char* name;
    Decoder decode;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> pcx(128, 0);
  pcx[0] = 0x0A;
  pcx[1] = 5;
  pcx[2] = 1;
  pcx[3] = 8;
  pcx[8] = pcx[9] = pcx[10] = pcx[11] = 0xFF;
  pcx[65] = 3;
  pcx[66] = pcx[67] = 0xFF;
  const Case cases[] = {
      {"BMP", DecodeBmp, Bytes().text("BM").zeros(8).u32le(54).append(DibHeader(60000, 60000, 24)).get()},
      {"DIB", [](std::span<const std::uint8_t> b, const DecodeOptions&) { return DecodePackedDib(b); },
       DibHeader(0x7FFFFFFF, 1, 1)},
      {"ICO", DecodeIco,
       Bytes().u16le(0).u16le(1).u16le(1).zeros(8).u32le(40).u32le(22).append(DibHeader(40000, 80000, 8)).get()},
      {"TGA", DecodeTga, Bytes().bytes({0, 0, 2}).zeros(9).u16le(65535).u16le(65535).u8(24).u8(0).zeros(64).get()},
      {"PCX", DecodePcx, pcx},
      {"WBMP", DecodeWbmp, Bytes().bytes({0, 0, 0x83, 0xFF, 0x7F, 0x83, 0xFF, 0x7F, 0}).get()},
      {"PGX", DecodePgx, Bytes().text("PG ML + 8 100000 100000\n").zeros(16).get()},
      {"PNM", DecodePnm, Bytes().text("P6\n30000 30000\n255\n").zeros(16).get()},
      {"Sun raster", DecodeSunRaster,
       Bytes().u32be(0x59A66A95).u32be(40000).u32be(40000).u32be(24).zeros(16).zeros(16).get()},
  };
  for (const Case& c : cases) {
    const DecodeResult result = c.decode(c.bytes, {});
    EXPECT_FALSE(result.ok()) << c.name;
    EXPECT_NE(result.error.find("too large"), std::string::npos) << c.name << ": " << result.error;
  }
}

// Every file meant to load, cut at several lengths and decoded by the decoder its content
// names: each cut gives an error text or a well-formed image.
TEST(DecoderLimits, CutFilesEndCleanly) {
  int decoded = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::DataPath("formats"))) {
    if (!entry.is_regular_file() || entry.path().parent_path().filename() == "reference") continue;
    const auto bytes = test::ReadBytes(entry.path().string());
    const Decoder decode = RecognizeFormat(bytes);
    if (decode == nullptr || decode == DecodePng) continue;  // PNG data belongs to the PNG tests
    for (const std::size_t length : {std::size_t{1}, std::size_t{17}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
      if (length >= bytes.size()) continue;
      const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
      const DecodeResult result = decode(cut, {});
      ++decoded;
      if (!result.ok()) {
        EXPECT_FALSE(result.error.empty()) << entry.path() << " cut to " << length;
        continue;
      }
      const Raster& image = result.image;
      EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.stride() * image.height)) << entry.path();
    }
  }
  ASSERT_GT(decoded, 0) << "no test files found";
}

}  // namespace
}  // namespace pelorin::imaging
