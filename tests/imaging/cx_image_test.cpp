// CxImage as the viewer and the tool use it: loading by format code with recognition as
// the fallback and the first error kept, copying, the reduction to black and white, the
// transparency calls of the print path, and saving by extension without partial files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/codecs/bmp_codec.h"
#include "image/codecs/jpeg_codec.h"
#include "image/codecs/pcx_codec.h"
#include "image/codecs/pnm_codec.h"
#include "image/codecs/tga_codec.h"
#include "image/codecs/tiff_codec.h"
#include "image/cx_image.h"
#include "image/file_io.h"
#include "image/format_codes.h"
#include "image/raster_access.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging {
namespace {

using test::DataPath;
using test::PatternRaster;
using test::ReadBytes;
using test::SameColours;
using test::ScratchFolder;
using test::WriteBytes;

using test::kBlack;
using test::kWhite;

// Copies the characters alone, without a terminating zero, so a test file holds exactly the text
// given.
std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// A PCX header for a 10 x 10 8-bit image with no pixel data after it: recognised as PCX
// from its content, refused by the PCX decoder as truncated.
std::vector<std::uint8_t> TruncatedPcx() {
  // A PCX header is 128 bytes, and all fields not set below stay 0, including the left and top
  // edges at bytes 4 to 7.
  std::vector<std::uint8_t> bytes(128, 0);
  bytes[0] = 0x0A;
  bytes[1] = 5;
  bytes[2] = 1;
  bytes[3] = 8;
  // The right and bottom edges are stored as the last column and row, not as a count: 9 - 0 + 1 =
  // 10 pixels each way. Both are 16-bit little-endian fields whose high byte stays 0.
  bytes[8] = 9;
  bytes[10] = 9;
  // One plane of 10 bytes per line, which agrees with ten 8-bit pixels, so the header contradicts
  // nothing and only the absent pixel data can make the decoder refuse.
  bytes[65] = 1;
  bytes[66] = 10;
  return bytes;
}

// Builds an image one row high with one pixel per colour. PatternRaster supplies the size and
// resolution; the loop then overwrites all of its pixels. The braces of an RgbQuad list blue,
// green, red, so {0, 0, 255, 0} is pure red.
Raster Rgb(std::vector<RgbQuad> colours) {
  Raster image = PatternRaster(static_cast<std::int32_t>(colours.size()), 1, 24);
  for (std::int32_t x = 0; x < image.width; ++x) {
    const RgbQuad& c = colours[static_cast<std::size_t>(x)];
    SetPixelColour(image, x, 0, c.red, c.green, c.blue);
  }
  return image;
}

TEST(CxImageLoad, TriesTheCodesDecoderFirstThenRecognisesTheContent) {
  ScratchFolder folder;
  // The two files differ in depth, 8 against 24 bits, so the depth after loading shows which
  // content was decoded. Width and height differ too, which would expose a swap.
  const auto bmp = EncodeBmp(PatternRaster(9, 5, 8)).bytes;
  const auto pnm = EncodePnm(PatternRaster(9, 5, 24)).bytes;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int expectedBpp;
  };
  const Case cases[] = {
      {"bmp-named.png", bmp, 8},           // code 4: the PNG decoder refuses, recognition finds BMP
      {"pnm-named.tga", pnm, 24},          // code 7
      {"bmp-named.pbm", bmp, 8},           // code 0
      {"bmp-named.wmf", bmp, 8},           // code 10 has no decoder
      {"bmp-named.Bmp", bmp, 8},           // code 1 directly
  };
  for (const Case& c : cases) {
    const std::string path = folder.file(c.name);
    WriteBytes(path, c.bytes);
    // The code comes from the extension alone, as it does for a file picked by name, so a wrong
    // name leads to the wrong decoder being tried first.
    const CxImage image(path, FormatCodeForExtension(ExtensionOf(path)));
    ASSERT_TRUE(image.IsValid()) << c.name << ": " << image.GetLastError();
    EXPECT_EQ(image.GetBpp(), c.expectedBpp) << c.name;
    EXPECT_EQ(image.GetWidth(), 9u);
    EXPECT_EQ(image.GetHeight(), 5u);
  }
  // With code 0 no decoder is named, so this file can load only through recognition of its
  // content.
  const CxImage sun(DataPath("formats/misnamed/sunraster_as.im1"), 0);
  EXPECT_TRUE(sun.IsValid()) << sun.GetLastError();
}

TEST(CxImageLoad, OpensAJpegNamedPng) {
  // JPEG is lossy, so the checks below compare only the size and not the pixels.
  const EncodeResult jpeg = EncodeJpeg(PatternRaster(16, 8, 24));
  ASSERT_TRUE(jpeg.ok()) << jpeg.error;
  ScratchFolder folder;
  const std::string path = folder.file("photo.png");
  WriteBytes(path, jpeg.bytes);
  const CxImage image(path, FormatCodeForExtension(ExtensionOf(path)));
  ASSERT_TRUE(image.IsValid()) << image.GetLastError();
  EXPECT_EQ(image.GetWidth(), 16u);
  EXPECT_EQ(image.GetHeight(), 8u);
}

TEST(CxImageLoad, KeepsTheErrorTextOfTheFirstAttempt) {
  ScratchFolder folder;
  // Plain text that no format recognises, while the PCX header is recognised but cannot be
  // decoded. The two inputs reach the two ways in which the fallback can fail.
  const auto garbage = Text("this is not an image at all\n");
  const auto pcx = TruncatedPcx();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t code;
    std::string expectedError;
  };
  // The expected texts are taken from the decoders themselves, so rewording a decoder's message
  // does not break this test.
  const Case cases[] = {
      // Nothing recognised: the named decoder's text.
      {"garbage.bmp", garbage, 1, DecodeBmp(garbage).error},
      // Recognised as PCX, which fails too: still the TGA decoder's text.
      {"broken.tga", pcx, 7, DecodeTga(pcx).error},
      // Code 0: the recognised decoder's text.
      {"broken.pcd", pcx, 0, DecodePcx(pcx).error},
  };
  for (const Case& c : cases) {
    const std::string path = folder.file(c.name);
    WriteBytes(path, c.bytes);
    const CxImage image(path, c.code);
    EXPECT_FALSE(image.IsValid()) << c.name;
    // Guards the comparison below: if a decoder accepted its input, its error would be empty and
    // would no longer stand for a refusal.
    EXPECT_FALSE(c.expectedError.empty()) << c.name;
    EXPECT_EQ(image.GetLastError(), c.expectedError) << c.name;
  }
  // If both decoders gave the same text, the broken.tga case could not tell the first attempt's
  // error from the second's.
  ASSERT_NE(DecodeTga(pcx).error, DecodePcx(pcx).error);

  const std::string path = folder.file("garbage.pbm");
  WriteBytes(path, garbage);
  const CxImage unknown(path, 0);
  EXPECT_FALSE(unknown.IsValid());
  EXPECT_EQ(unknown.GetLastError(), "The file's content is not in an image format that can be opened.");
  // Code 10 has no decoder whose error could be kept, so the message has to name the metafile
  // format instead of the general text expected for code 0.
  const CxImage metafile(path, 10);
  EXPECT_NE(metafile.GetLastError().find("metafile"), std::string::npos) << metafile.GetLastError();
}

TEST(CxImageLoad, ReportsFilesThatCannotBeRead) {
  ScratchFolder folder;
  const std::string missing = folder.file("missing.bmp");
  const std::string empty = folder.file("empty.bmp");
  const std::string directory = folder.file("folder.bmp");
  WriteBytes(empty, {});
  std::filesystem::create_directory(directory);
  // A missing file, an empty one and a directory fail in different ways, yet each message must
  // contain the path so that the user can see which file is meant.
  for (const std::string& path : {missing, empty, directory}) {
    const CxImage image(path, 1);
    EXPECT_FALSE(image.IsValid()) << path;
    EXPECT_EQ(image.GetHeight(), 0u);
    EXPECT_NE(image.GetLastError().find(path), std::string::npos) << image.GetLastError();
  }
}

// A FIFO without a writer and the endless /dev/zero are refused before a byte is read
// (the test would hang otherwise), whatever format their names claim.
TEST(CxImageLoad, RefusesFilesThatAreNotRegularFilesAtOnce) {
  ScratchFolder folder;
  const std::string fifo = folder.file("scan.png");
  // An assertion, not an expectation: without the FIFO the first two cases would test a missing
  // file instead.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    std::uint32_t code;
    const char* says;
  } cases[] = {
      {fifo, kFormatPng, "it is not a regular file but a FIFO"},
      {fifo, kFormatUnknown, "it is not a regular file but a FIFO"},
      {"/dev/zero", kFormatUnknown, "it is not a regular file but a character device"},
      {"/dev/null", kFormatBmp, "it is not a regular file but a character device"},
  };
  // The FIFO is tried with a format code and without one and must give the same text, so the
  // refusal may not depend on which decoder would have been chosen.
  for (const auto& c : cases) {
    const CxImage image(c.path, c.code);
    EXPECT_FALSE(image.IsValid()) << c.path;
    EXPECT_EQ(image.GetLastError(), "Cannot open the file \"" + c.path + "\": " + c.says + ".");
  }
}

// Content no format recognises is judged from the file's head: the rest is never
// read, so a large file of anything else costs no more than a small one.
TEST(CxImageLoad, ReadsNoFurtherThanTheHeadOfUnrecognisedContent) {
  ScratchFolder folder;
  const std::string path = folder.file("noise.dat");
  // Three heads long, so that a read past the first head would be possible and therefore noticed.
  WriteBytes(path, std::vector<std::uint8_t>(3 * kFileHeadBytes, 0x07));
  std::vector<std::size_t> judged;
  std::vector<std::uint8_t> bytes;
  std::string error;
  ImageError kind = ImageError::kNone;
  // The callback receives the head and the size of the whole file. A text returned from it refuses
  // the file and becomes the error; the list records how much it was shown at each call.
  const auto refuse = [&](std::span<const std::uint8_t> head, std::uint64_t size) -> std::string {
    judged.push_back(head.size());
    EXPECT_EQ(size, 3 * kFileHeadBytes);
    return "no";
  };
  EXPECT_FALSE(ReadWholeFile(path, bytes, error, kind, refuse));
  // One entry of exactly one head: the callback was asked once and was not handed more of the
  // file.
  EXPECT_EQ(judged, std::vector<std::size_t>{kFileHeadBytes});
  EXPECT_EQ(error, "no");
  EXPECT_EQ(kind, ImageError::kInvalidInput);
  // A refused read hands out no partial data, not even the head that was judged.
  EXPECT_TRUE(bytes.empty());

  const CxImage image(path, kFormatUnknown);
  EXPECT_EQ(image.GetLastError(), "The file's content is not in an image format that can be opened.");
  // A short file is judged whole, and a recognised head lets the whole file be read.
  WriteBytes(path, ReadBytes(DataPath("formats/bmp/pal1.bmp")));
  EXPECT_TRUE(CxImage(path, kFormatUnknown).IsValid());
}

TEST(CxImageLoad, SingleImageFormatsHaveOnePage) {
  ScratchFolder folder;
  const std::string path = folder.file("page.bmp");
  WriteBytes(path, EncodeBmp(PatternRaster(4, 4, 1)).bytes);
  const CxImage first(path, 1);
  EXPECT_EQ(first.GetPageCount(), 1);
  EXPECT_EQ(first.GetPageIndex(), 0);
  // The third argument is the page, counted from 0 and 0 when left out. Page 1 of a single-image
  // file must fail and not quietly return the only image.
  const CxImage second(path, 1, 1);
  EXPECT_FALSE(second.IsValid());
  EXPECT_FALSE(second.GetLastError().empty());
}

TEST(CxImageLoad, OpensTheRequestedPageOfAMultiPageTiff) {
  // The pages differ in size and depth, so opening the wrong one cannot pass the colour comparison
  // below.
  const Raster pages[] = {PatternRaster(8, 4, 1), PatternRaster(6, 3, 8)};
  const EncodeResult tiff = EncodeTiff(pages);
  ASSERT_TRUE(tiff.ok()) << tiff.error;
  ScratchFolder folder;
  const std::string path = folder.file("pages.tif");
  WriteBytes(path, tiff.bytes);
  const CxImage second(path, 6, 1);
  ASSERT_TRUE(second.IsValid()) << second.GetLastError();
  EXPECT_EQ(second.GetPageCount(), 2);
  EXPECT_EQ(second.GetPageIndex(), 1);
  EXPECT_TRUE(SameColours(second.GetRaster(), pages[1]));
  // Index 2 is one past the last of two pages, the nearest value that must be refused.
  const CxImage third(path, 6, 2);
  EXPECT_FALSE(third.IsValid());
  EXPECT_FALSE(third.GetLastError().empty());
}

TEST(CxImageCopy, CopiesEverythingOrLeavesOutWhatIsAskedFor) {
  Raster raster = PatternRaster(7, 3, 8);
  // One alpha value per pixel: 7 x 3 = 21.
  raster.alpha.assign(21, 200);
  raster.transparentIndex = 5;
  raster.transparentColor = kWhite;
  const CxImage source(raster);

  CxImage copy(0);
  ASSERT_TRUE(copy.Copy(source, true, true, true));
  EXPECT_EQ(copy.GetRaster().pixels, raster.pixels);
  EXPECT_EQ(copy.GetRaster().palette, raster.palette);
  EXPECT_EQ(copy.GetRaster().alpha, raster.alpha);
  EXPECT_EQ(copy.GetTransIndex(), 5);
  EXPECT_EQ(copy.GetXDPI(), 300);
  EXPECT_EQ(copy.GetYDPI(), 150);

  // Changes the copy after the fact: a palette shared with the source would now show white there
  // as well.
  copy.SetPaletteColor(0, kWhite);
  EXPECT_EQ(source.GetRaster().palette[0], raster.palette[0]) << "the copy shares nothing with its source";

  CxImage partial(0);
  // With the first and third flags off, the alpha is gone and the pixel buffer has its full size
  // but holds only zeros, while the palette is still copied.
  ASSERT_TRUE(partial.Copy(source, false, true, false));
  EXPECT_TRUE(partial.GetRaster().alpha.empty());
  EXPECT_EQ(partial.GetRaster().pixels, std::vector<std::uint8_t>(raster.pixels.size(), 0));
  EXPECT_EQ(partial.GetRaster().palette, raster.palette);

  // Copying from an empty image reports failure and leaves the target empty.
  CxImage fromEmpty(0);
  EXPECT_FALSE(fromEmpty.Copy(CxImage(0)));
  EXPECT_EQ(fromEmpty.GetHeight(), 0u);
}

// The third colour has red 255, green 127 and blue 0, a sum of 382, and must go to black. The
// usual brightness weights would give about 0.299 x 255 + 0.587 x 127 = 151 and make it white, so
// this row also tells plain distance from weighted brightness.
TEST(CxImageDecreaseBpp, TakesTheNearerOfBlackAndWhiteAndBlackOnATie) {
  // Squared distances to black and white are equal only at r + g + b = 382.5, so with
  // whole channels 382 is the last sum that goes to black.
  const std::vector<RgbQuad> colours = {
      {128, 127, 127, 0}, {128, 128, 127, 0}, {0, 127, 255, 0}, {0, 128, 255, 0},
      {0, 0, 0, 0},       {255, 255, 255, 0}, {0, 0, 255, 0},   {255, 255, 0, 0},
  };
  const std::vector<std::uint8_t> expected = {0, 1, 0, 1, 0, 1, 0, 1};
  CxImage image(Rgb(colours));
  // A null palette stands for black at entry 0 and white at entry 1, which the expected indices
  // rely on.
  ASSERT_TRUE(image.DecreaseBpp(1, false, nullptr, 0));
  ASSERT_EQ(image.GetBpp(), 1);
  EXPECT_EQ(image.GetRaster().palette, (std::vector<RgbQuad>{kBlack, kWhite}));
  for (std::int32_t x = 0; x < 8; ++x) EXPECT_EQ(PixelIndex(image.GetRaster(), x, 0), expected[x]) << "pixel " << x;

  // With a palette whose entries lie at equal distances, the tie goes to entry 0.
  const RgbQuad palette[2] = {{0, 0, 0, 0}, {2, 2, 2, 0}};
  // (1,1,1) lies at squared distance 3 from both entries, a true tie. (2,2,1) lies at 9 from entry
  // 0 and 1 from entry 1, so it goes to entry 1.
  CxImage tie(Rgb({{1, 1, 1, 0}, {2, 2, 1, 0}}));
  ASSERT_TRUE(tie.DecreaseBpp(1, false, palette, 0));
  EXPECT_EQ(PixelIndex(tie.GetRaster(), 0, 0), 0);
  EXPECT_EQ(PixelIndex(tie.GetRaster(), 1, 0), 1);
}

TEST(CxImageDecreaseBpp, KeepsSizeResolutionAndAlphaForEveryDepth) {
  for (int bpp : {1, 4, 8, 24}) {
    // The width of 37 is no multiple of 8, so each 1-bit row ends within a byte.
    Raster raster = PatternRaster(37, 5, bpp);
    raster.alpha.assign(37 * 5, 77);
    CxImage image(raster);
    ASSERT_TRUE(image.DecreaseBpp(1, false, nullptr, 0)) << bpp;
    const Raster& mono = image.GetRaster();
    EXPECT_EQ(image.GetWidth(), 37u);
    EXPECT_EQ(image.GetHeight(), 5u);
    EXPECT_EQ(image.GetXDPI(), 300);
    EXPECT_EQ(image.GetYDPI(), 150);
    EXPECT_EQ(mono.alpha, raster.alpha);
    EXPECT_EQ(mono.pixels.size(), static_cast<std::size_t>(RowStride(37, 1) * 5));
    for (std::int32_t y = 0; y < 5; ++y) {
      for (std::int32_t x = 0; x < 37; ++x) {
        const RgbQuad c = PixelColour(raster, x, y);
        // The same limit as in the test above: a sum of 382 is still black, 383 is white.
        const bool white = c.red + c.green + c.blue > 382;
        EXPECT_EQ(PixelColour(mono, x, y), white ? kWhite : kBlack) << bpp << " bpp at " << x << "," << y;
      }
      // 37 pixels fill four bytes and the top five bits of the fifth, which leaves its low three
      // bits, mask 0x07, unused.
      EXPECT_EQ(mono.row(y)[4] & 0x07, 0) << "padding bits stay 0";
    }
  }
}

TEST(CxImageDecreaseBpp, RefusesWhatItDoesNotDo) {
  const Raster raster = PatternRaster(5, 5, 24);
  CxImage image(raster);
  // Only 1 bit is accepted as the target depth, and only with the second argument false. A refusal
  // must leave the pixels as they were.
  EXPECT_FALSE(image.DecreaseBpp(4, false, nullptr, 0));
  EXPECT_FALSE(image.DecreaseBpp(1, true, nullptr, 0));
  EXPECT_FALSE(image.GetLastError().empty());
  EXPECT_EQ(image.GetRaster().pixels, raster.pixels);
  CxImage empty(0);
  EXPECT_FALSE(empty.DecreaseBpp(1, false, nullptr, 0));
}

TEST(CxImageResolution, RoundsHalvesUpAndIsNeverZero) {
  struct Case {
    double dpi;
    long expected;
  };
  // 0.4 would round to 0, so it gets 96 just as zero and negative values do; 72.49 lies below the
  // half and rounds down.
  const Case cases[] = {{300, 300}, {299.5, 300}, {72.49, 72}, {0, 96}, {-5, 96}, {0.4, 96}};
  for (const Case& c : cases) {
    Raster raster = PatternRaster(1, 1, 8);
    raster.xdpi = c.dpi;
    raster.ydpi = c.dpi;
    const CxImage image(raster);
    EXPECT_EQ(image.GetXDPI(), c.expected) << c.dpi;
    EXPECT_EQ(image.GetYDPI(), c.expected) << c.dpi;
  }
}

// The print path: a private copy whose transparent index and colour become white and
// whose alpha is blended over white.
TEST(CxImageTransparency, ThePrintPathMakesTransparentPartsWhite) {
  Raster raster = PatternRaster(4, 1, 8);
  raster.palette[0] = {10, 20, 30, 0};
  raster.palette[3] = {200, 100, 50, 0};
  // The pixels get indices 0, 0, 0, 3. The last has alpha 255, so blending alone would keep its
  // colour: only the change to its palette entry can turn it white.
  for (std::int32_t x = 0; x < 4; ++x) SetPixelIndex(raster, x, 0, x == 3 ? 3 : 0);
  raster.alpha = {255, 128, 0, 255};
  raster.transparentIndex = 3;
  CxImage image(raster);

  ASSERT_EQ(image.GetTransIndex(), 3);
  // This must come before AlphaStrip, which may turn the image into 24 bits. After that there is
  // no palette left and SetPaletteColor would do nothing.
  image.SetPaletteColor(static_cast<std::uint8_t>(image.GetTransIndex()), kWhite);
  // Sets the background that AlphaStrip blends over.
  image.SetTransColor(kWhite);
  image.AlphaStrip();

  // Pixels 0 and 1 share index 0 but differ in alpha, so they need different colours afterwards,
  // which one palette entry cannot give. For pixel 1 the first channel is (10 x 128 + 255 x 127) /
  // 255 = 132.02, hence 132.
  const Raster& printed = image.GetRaster();
  EXPECT_TRUE(printed.alpha.empty());
  ASSERT_EQ(printed.bpp, 24) << "partial alpha cannot stay indexed";
  EXPECT_EQ(PixelColour(printed, 0, 0), (RgbQuad{10, 20, 30, 0}));
  // (colour x 128 + 255 x 127) / 255, rounded.
  EXPECT_EQ(PixelColour(printed, 1, 0), (RgbQuad{132, 137, 142, 0}));
  EXPECT_EQ(PixelColour(printed, 2, 0), kWhite);
  EXPECT_EQ(PixelColour(printed, 3, 0), kWhite);
}

TEST(CxImageTransparency, AlphaStripKeepsTheDepthOfOpaqueImagesAndUsesTheTransparentColour) {
  Raster opaque = PatternRaster(3, 2, 4);
  // With alpha 255 throughout there is nothing to blend, so the channel is simply dropped and the
  // indices stay untouched.
  opaque.alpha.assign(6, 255);
  CxImage indexed(opaque);
  indexed.AlphaStrip();
  EXPECT_EQ(indexed.GetBpp(), 4);
  EXPECT_TRUE(indexed.GetRaster().alpha.empty());
  EXPECT_EQ(indexed.GetRaster().pixels, opaque.pixels);

  // Both pixels are fully transparent, so the result shows the background alone: black when set,
  // white when no transparent colour was given.
  Raster clear = Rgb({{90, 90, 90, 0}, {90, 90, 90, 0}});
  clear.alpha = {0, 0};
  CxImage overBlack(clear);
  overBlack.SetTransColor(kBlack);
  overBlack.AlphaStrip();
  EXPECT_EQ(PixelColour(overBlack.GetRaster(), 0, 0), kBlack);
  CxImage overDefault(clear);
  overDefault.AlphaStrip();
  EXPECT_EQ(PixelColour(overDefault.GetRaster(), 1, 0), kWhite);
}

TEST(CxImageTransparency, PaletteAndTransparencyCallsIgnoreWhatDoesNotExist) {
  CxImage rgb(PatternRaster(2, 2, 24));
  rgb.SetPaletteColor(0, kWhite);
  EXPECT_TRUE(rgb.GetRaster().palette.empty());
  // -1 means that the image has no transparent index, so callers must check for it before casting
  // the value to a palette position.
  EXPECT_EQ(rgb.GetTransIndex(), -1);

  const Raster sixteen = PatternRaster(2, 2, 4);
  CxImage indexed(sixteen);
  // A 4-bit image has 16 palette entries, so entry 200 does not exist and the call must change
  // nothing.
  indexed.SetPaletteColor(200, kWhite);
  EXPECT_EQ(indexed.GetRaster().palette, sixteen.palette);

  CxImage empty(0);
  empty.SetTransColor(kWhite);
  empty.AlphaStrip();
  EXPECT_EQ(empty.GetTransIndex(), -1);
  EXPECT_FALSE(empty.IsValid());
}

TEST(CxImageSave, WritesTheFormatTheExtensionNames) {
  Raster blackAndWhite = PatternRaster(19, 4, 1);
  // PBM stores only black and white, so the pattern's own palette is replaced to let the colours
  // survive the round trip.
  blackAndWhite.palette = {kBlack, kWhite};
  Raster grey = PatternRaster(19, 4, 8);
  // Entry i becomes grey i, so the image is pure grey and fits PGM without loss.
  for (int i = 0; i < 256; ++i) grey.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0};
  struct Case {
    const char* name;
    Raster raster;
    const char* signature;
    int reloadedBpp;
  };
  const Case cases[] = {
      {"page.bmp", PatternRaster(19, 4, 4), "BM", 4},
      {"PAGE.BMP", PatternRaster(19, 4, 24), "BM", 24},
      {"page.pbm", blackAndWhite, "P4", 1},
      {"page.pgm", grey, "P5", 8},
      {"page.ppm", PatternRaster(19, 4, 24), "P6", 24},
      {"page.pnm", PatternRaster(19, 4, 4), "P6", 24},  // a colour palette needs PPM
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    CxImage image(c.raster);
    const std::string path = folder.file(c.name);
    ASSERT_TRUE(image.Save(path)) << c.name << ": " << image.GetLastError();
    const auto bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), c.signature) << c.name;
    const CxImage reloaded(path, FormatCodeForExtension(ExtensionOf(path)));
    ASSERT_TRUE(reloaded.IsValid()) << c.name << ": " << reloaded.GetLastError();
    EXPECT_EQ(reloaded.GetBpp(), c.reloadedBpp) << c.name;
    // Colours are compared, not storage: the 4-bit page.pnm comes back with 24 bits and still has
    // to match.
    EXPECT_TRUE(SameColours(reloaded.GetRaster(), c.raster)) << c.name;
  }
}

TEST(CxImageSave, ReplacesAFileOnlyWhenTheNewOneIsComplete) {
  ScratchFolder folder;
  CxImage image(PatternRaster(8, 8, 8));

  const std::string existing = folder.file("page.bmp");
  WriteBytes(existing, Text("old contents"));
  ASSERT_TRUE(image.Save(existing)) << image.GetLastError();
  // The result must equal the encoder's output byte for byte, so nothing of the old contents may
  // remain.
  EXPECT_EQ(ReadBytes(existing), EncodeBmp(image.GetRaster()).bytes);

  // A directory in the way: the save fails and leaves it, and no temporary file behind.
  std::filesystem::create_directory(folder.file("taken.bmp"));
  EXPECT_FALSE(image.Save(folder.file("taken.bmp")));
  EXPECT_FALSE(image.GetLastError().empty());
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("taken.bmp")));

  // Four more failures: an unknown extension, no extension, a folder that does not exist and an
  // image without pixels.
  EXPECT_FALSE(image.Save(folder.file("page.xyz")));
  EXPECT_FALSE(image.Save(folder.file("page")));
  EXPECT_FALSE(image.Save(folder.file("missing/page.bmp")));
  EXPECT_FALSE(CxImage(0).Save(folder.file("empty.bmp")));

  auto entries = folder.entries();
  // A directory listing has no fixed order, so it is sorted before the comparison. Finding exactly
  // these two names shows that the failed saves left neither a target nor a temporary file in the
  // folder.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"page.bmp", "taken.bmp"}));
}

}  // namespace
}  // namespace pelorin::imaging
