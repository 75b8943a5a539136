// Packed DIBs in global memory handles, the form in which images cross to and from the
// engine: the layout CopyToHandle writes for each depth, what CreateFromHANDLE takes
// over (and what it leaves the caller), and round trips through handles and encoders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/codecs/bmp_codec.h"
#include "image/codecs/pnm_codec.h"
#include "image/cx_image.h"
#include "image/format_codes.h"
#include "support/imaging_test_support.h"
#include "win32/global_memory.h"

namespace pelorin::imaging {
namespace {

using test::DataPath;
using test::PatternRaster;
using test::SameColours;

// Builds packed DIBs byte by byte, passes them through global memory handles and compares what
// comes out, both as raw bytes and as rasters. The little-endian helpers read and write header
// fields, Contents and HandleWith move byte vectors out of and into handles, and EngineResultDib
// supplies input for the CreateFromHANDLE tests. A handle from CopyToHandle or HandleWith belongs
// to the test, which frees it once CreateFromHANDLE has copied from it. Leaks show in the live
// handle count, which is therefore sampled before the call under test.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Little-endian counterpart of U32: 11811 (0x2E23) is stored as 23 2E 00 00.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The bytes of a handle, copied out.
std::vector<std::uint8_t> Contents(HGLOBAL handle) {
  const auto* p = static_cast<const std::uint8_t*>(GlobalLock(handle));
  // Sized by GlobalSize and copied before the unlock, so the vector stays usable after the handle
  // is freed.
  std::vector<std::uint8_t> bytes(p, p + GlobalSize(handle));
  GlobalUnlock(handle);
  return bytes;
}

HGLOBAL HandleWith(const std::vector<std::uint8_t>& bytes) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) {
    std::memcpy(GlobalLock(handle), bytes.data(), bytes.size());
    GlobalUnlock(handle);
  }
  return handle;
}

// A 1-bit DIB as the engine returns it: white at entry 0, black at entry 1,
// biClrImportant 2, with the given resolution fields.
std::vector<std::uint8_t> EngineResultDib(std::int32_t width, std::int32_t height, std::uint32_t xPpm, std::uint32_t yPpm) {
  // DIB rows are padded to a multiple of 4 bytes: 33 one-bit pixels need 5 bytes and take 8, so a
  // 33 x 2 image occupies 48 + 8 * 2 = 64 bytes.
  const std::uint32_t stride = static_cast<std::uint32_t>(RowStride(width, 1));
  std::vector<std::uint8_t> dib(48 + stride * height, 0);
  PutU32(&dib[0], 40);
  PutU32(&dib[4], static_cast<std::uint32_t>(width));
  PutU32(&dib[8], static_cast<std::uint32_t>(height));
  // Planes and bit count are 16-bit fields; writing the low byte is enough because the vector
  // starts zeroed. Compression at offset 16 also stays 0, meaning uncompressed.
  dib[12] = 1;
  dib[14] = 1;
  PutU32(&dib[20], stride * height);
  PutU32(&dib[24], xPpm);
  PutU32(&dib[28], yPpm);
  PutU32(&dib[32], 2);
  PutU32(&dib[36], 2);
  // Entry 1 at offset 44 keeps its zeros and so is black; a pixel bit of 1 therefore means black.
  dib[40] = dib[41] = dib[42] = 255;
  dib[48] = 0x80;  // bottom row, leftmost pixel black
  return dib;
}

// A width of 13 gives padded rows at each depth: strides of 4, 8, 16 and 40 bytes for 1, 4, 8 and
// 24 bits. The pixel offset is 40 + 4 * colours, so 40 + 4 * 16 = 104 at 4 bits, and plain 40 at
// 24 bits, which has no palette.
TEST(CopyToHandle, WritesAPackedDibForEachDepth) {
  struct Case {
    int bpp;
    std::uint32_t colorsUsed;
    std::size_t pixelOffset;
  };
  // 1 bit: two palette entries, rows at offset 48, as the engine reads them.
  const Case cases[] = {{1, 2, 48}, {4, 16, 104}, {8, 256, 1064}, {24, 0, 40}};
  for (const Case& c : cases) {
    const Raster raster = PatternRaster(13, 3, c.bpp);
    const std::size_t before = GlobalLiveHandleCount();
    // The temporary CxImage is gone when this statement ends, so the handle must hold its own copy
    // of the image.
    HGLOBAL handle = CxImage(raster).CopyToHandle();
    ASSERT_NE(handle, nullptr);
    const auto dib = Contents(handle);
    const std::size_t stride = static_cast<std::size_t>(RowStride(13, c.bpp));
    ASSERT_EQ(dib.size(), c.pixelOffset + 3 * stride) << c.bpp;
    EXPECT_EQ(U32(&dib[0]), 40u);
    EXPECT_EQ(U32(&dib[4]), 13u);
    EXPECT_EQ(U32(&dib[8]), 3u) << "positive height: bottom row first";
    EXPECT_EQ(U16(&dib[12]), 1);
    EXPECT_EQ(U16(&dib[14]), c.bpp);
    EXPECT_EQ(U32(&dib[16]), 0u);
    EXPECT_EQ(U32(&dib[20]), 3 * stride);
    // Dots per inch are divided by 0.0254 and rounded: 300 gives 11811.02 and 150 gives 5905.51,
    // hence 5906. Two different values expose swapped axes.
    EXPECT_EQ(U32(&dib[24]), 11811u) << "300 dpi";
    EXPECT_EQ(U32(&dib[28]), 5906u) << "150 dpi";
    EXPECT_EQ(U32(&dib[32]), c.colorsUsed);
    for (std::size_t i = 0; i < c.colorsUsed; ++i) {
      const std::uint8_t* entry = &dib[40 + 4 * i];
      EXPECT_EQ(entry[0], raster.palette[i].blue);
      EXPECT_EQ(entry[1], raster.palette[i].green);
      EXPECT_EQ(entry[2], raster.palette[i].red);
      EXPECT_EQ(entry[3], 0);
    }
    // Raster row 0 is the top one, so stored row 0 must equal raster row 2. The comparison spans
    // the whole stride, padding included.
    for (std::int32_t stored = 0; stored < 3; ++stored)
      EXPECT_EQ(0, std::memcmp(&dib[c.pixelOffset + stored * stride], raster.row(2 - stored), stride))
          << c.bpp << " bpp, stored row " << stored;
    EXPECT_EQ(GlobalLiveHandleCount(), before + 1) << "the handle is the caller's";
    GlobalFree(handle);
  }
}

TEST(CopyToHandle, GivesNoHandleForAnEmptyImage) {
  const std::size_t before = GlobalLiveHandleCount();
  EXPECT_EQ(CxImage(0).CopyToHandle(), nullptr);
  EXPECT_EQ(GlobalLiveHandleCount(), before);
}

// Pixels per metre are multiplied by 0.0254 and rounded: 2499 gives 63.47 and so 63, while 19
// gives 0.48 and so 0, which is replaced by 96, as a stored 0 is.
TEST(CreateFromHandle, TakesTheResolutionInWholeDotsPerInchRoundedHalvesUp) {
  struct Case {
    std::uint32_t ppm;
    long dpi;
  };
  const Case cases[] = {
      {11811, 300}, {3780, 96}, {2835, 72}, {0, 96},
      {2500, 64},  // 63.5 exactly: halves go up
      {2499, 63},
      {19, 96},  // rounds to 0, which would make a physical size divide by zero
  };
  for (const Case& c : cases) {
    HGLOBAL handle = HandleWith(EngineResultDib(10, 2, c.ppm, 11811));
    CxImage image(0);
    ASSERT_TRUE(image.CreateFromHANDLE(handle)) << image.GetLastError();
    EXPECT_EQ(image.GetXDPI(), c.dpi) << c.ppm;
    EXPECT_EQ(image.GetYDPI(), 300);
    GlobalFree(handle);
  }
}

TEST(CreateFromHandle, CopiesTheEnginesResultAndLeavesTheHandleToTheCaller) {
  const auto dib = EngineResultDib(33, 2, 0, 0);
  HGLOBAL handle = HandleWith(dib);
  // Taken after HandleWith, so this handle is already counted and the call must leave the number
  // as it is.
  const std::size_t before = GlobalLiveHandleCount();
  CxImage image(0);
  ASSERT_TRUE(image.CreateFromHANDLE(handle)) << image.GetLastError();
  EXPECT_EQ(image.GetWidth(), 33u);
  EXPECT_EQ(image.GetHeight(), 2u);
  EXPECT_EQ(image.GetBpp(), 1);
  const Raster& raster = image.GetRaster();
  EXPECT_EQ(raster.palette, (std::vector<RgbQuad>{{255, 255, 255, 0}, {0, 0, 0, 0}}));
  // EngineResultDib set the top bit of its first stored row; in this two-row raster that row is y
  // = 1.
  EXPECT_EQ(PixelIndex(raster, 0, 1), 1) << "the bottom row came first";
  EXPECT_EQ(PixelIndex(raster, 0, 0), 0);
  EXPECT_EQ(image.GetXDPI(), 96);

  EXPECT_EQ(GlobalLiveHandleCount(), before);
  EXPECT_EQ(Contents(handle), dib);
  // GlobalUnlock returns 0 once the lock count is back to zero. A lock left by CreateFromHANDLE
  // would keep the count at 1 and make the result nonzero.
  EXPECT_NE(GlobalLock(handle), nullptr);
  EXPECT_EQ(GlobalUnlock(handle), 0) << "no lock left behind";
  GlobalFree(handle);
}

TEST(CreateFromHandle, FailsWithoutAUsableDibAndLeavesTheImageEmpty) {
  // The full 64 x 64 image takes 48 + 8 * 64 = 560 bytes; 100 bytes keep header and palette but
  // just 52 bytes of pixels.
  auto truncated = EngineResultDib(64, 64, 0, 0);
  truncated.resize(100);
  auto noHeader = EngineResultDib(8, 1, 0, 0);
  PutU32(&noHeader[0], 7);
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  HGLOBAL cut = HandleWith(truncated);
  HGLOBAL broken = HandleWith(noHeader);
  for (HGLOBAL handle : {HGLOBAL{nullptr}, empty, cut, broken}) {
    // Starts from a loaded image, so a failed call has to clear the old pixels as well as report
    // an error.
    CxImage image(PatternRaster(4, 4, 8));
    EXPECT_FALSE(image.CreateFromHANDLE(handle));
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetHeight(), 0u);
    EXPECT_FALSE(image.GetLastError().empty());
  }
  EXPECT_EQ(GlobalSize(cut), truncated.size()) << "still the caller's";
  for (HGLOBAL handle : {empty, cut, broken}) GlobalFree(handle);
}

// decode -> CopyToHandle -> CreateFromHANDLE -> encode -> decode gives the same pixels.
TEST(RoundTrip, HandleAndEncodersKeepThePixelsOfEveryDepth) {
  Raster blackAndWhite = PatternRaster(45, 7, 1);
  blackAndWhite.palette = {{255, 255, 255, 0}, {0, 0, 0, 0}};
  Raster grey = PatternRaster(45, 7, 4);
  for (std::size_t i = 0; i < 16; ++i) grey.palette[i] = {static_cast<std::uint8_t>(17 * i), static_cast<std::uint8_t>(17 * i), static_cast<std::uint8_t>(17 * i), 0};
  struct Case {
    const char* name;
    Raster raster;
  };
  const Case cases[] = {
      {"1 bit", PatternRaster(45, 7, 1)}, {"1 bit white and black", blackAndWhite},
      {"4 bit", PatternRaster(45, 7, 4)}, {"4 bit grey", grey},
      {"8 bit", PatternRaster(45, 7, 8)}, {"24 bit", PatternRaster(45, 7, 24)},
  };
  using Encoder = EncodeResult (*)(const Raster&);
  using PlainDecoder = DecodeResult (*)(std::span<const std::uint8_t>, const DecodeOptions&);
  // Function pointers carry no default arguments, so calls through these pass {} for the options
  // that the direct DecodeBmp call leaves out.
  const std::pair<Encoder, PlainDecoder> codecs[] = {{EncodeBmp, DecodeBmp}, {EncodePnm, DecodePnm}};
  for (const Case& c : cases) {
    const DecodeResult decoded = DecodeBmp(EncodeBmp(c.raster).bytes);
    ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.error;
    HGLOBAL handle = CxImage(decoded.image).CopyToHandle();
    CxImage fromHandle(0);
    ASSERT_TRUE(fromHandle.CreateFromHANDLE(handle)) << c.name;
    GlobalFree(handle);
    // Checked after the handle is freed, so the image must own its pixels. Indexes and palette
    // have to match exactly here; after the encoders the colours are compared instead, since a PNM
    // file carries no palette.
    EXPECT_EQ(fromHandle.GetRaster().pixels, c.raster.pixels) << c.name;
    EXPECT_EQ(fromHandle.GetRaster().palette, c.raster.palette) << c.name;
    EXPECT_EQ(fromHandle.GetXDPI(), 300);
    EXPECT_EQ(fromHandle.GetYDPI(), 150);
    for (const auto& [encode, decode] : codecs) {
      const EncodeResult encoded = encode(fromHandle.GetRaster());
      ASSERT_TRUE(encoded.ok()) << c.name << ": " << encoded.error;
      const DecodeResult again = decode(encoded.bytes, {});
      ASSERT_TRUE(again.ok()) << c.name << ": " << again.error;
      EXPECT_TRUE(SameColours(again.image, c.raster)) << c.name;
    }
  }
}

TEST(RoundTrip, SuiteFilesOfEveryDepthSurviveTheHandleAndBothEncoders) {
  const char* files[] = {"bmp/pal1bg.bmp", "pcx/16color.pcx", "tga/ccm8.tga", "pnm/hopper_8bit.pgm",
                         "ras/rle_24bit.ras", "wbmp/qt-logo-big.wbmp"};
  for (const char* file : files) {
    const std::string path = DataPath(std::string("formats/") + file);
    const CxImage original(path, FormatCodeForExtension(ExtensionOf(path)));
    ASSERT_TRUE(original.IsValid()) << file << ": " << original.GetLastError();
    HGLOBAL handle = original.CopyToHandle();
    CxImage copy(0);
    ASSERT_TRUE(copy.CreateFromHANDLE(handle)) << file;
    GlobalFree(handle);
    EXPECT_EQ(copy.GetBpp(), original.GetBpp()) << file;
    for (const EncodeResult& encoded : {EncodeBmp(copy.GetRaster()), EncodePnm(copy.GetRaster())}) {
      // The lambda keeps the scratch folder in scope until CxImage has read the file. The name has
      // no extension and the code is 0, so the format must be found from the content.
      const CxImage reloaded = [&] {
        test::ScratchFolder folder;
        const std::string out = folder.file("copy");
        test::WriteBytes(out, encoded.bytes);
        return CxImage(out, 0);
      }();
      ASSERT_TRUE(reloaded.IsValid()) << file << ": " << reloaded.GetLastError();
      EXPECT_TRUE(SameColours(reloaded.GetRaster(), original.GetRaster())) << file;
    }
  }
}

}  // namespace
}  // namespace pelorin::imaging
