// Every file of the public test suites copied under tests/data/formats (MANIFEST-core.tsv)
// opened as the viewer opens it, by its extension's format code. Files meant to load
// must load with the right size and depth and, where a reference rendering exists,
// match it pixel for pixel; broken files must end with an error text or a well-formed
// image, never a crash or a read outside a buffer (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "image/cx_image.h"
#include "image/format_codes.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging {
namespace {

using test::DataPath;

using SuiteFile = test::ManifestRow;

// Turns the manifest into one test per suite file and compares what CxImage loads with a table of
// sizes and depths and with reference renderings. ReadManifest supplies the rows before the tests
// run, RowName gives each a test name, and FormatSuite opens the file by the code of its
// extension. The path inside the suite, such as bmp/pal8.bmp, is the key that links a manifest row
// to ExpectedImages. A second test needs no reference: it loads two encodings of one picture and
// requires equal colours and alpha.
std::vector<SuiteFile> ReadManifest() {
  std::vector<SuiteFile> files;
  // Reference rows name renderings to compare against, not inputs, so they get no test of their
  // own. The loop takes each row by non-const reference so that the kept ones can be moved out.
  for (SuiteFile& f : test::ManifestRows("", "MANIFEST-core.tsv"))
    if (f.validity != "reference") files.push_back(std::move(f));
  return files;
}

// What a loaded file must look like. The first tolerance number is the allowed colour difference
// and the second the allowed alpha difference; rows that give none use the default. A bpp of 0
// switches off the depth check, as for the three rows whose pixels come from PNG data.
struct Expected {
  int width;
  int height;
  int bpp;  // 0: decided by the PNG decoder
  test::Tolerance tolerance = {};
};

// 5-bit channels: this reference set widens them by truncating x 255 / 31, where the
// other sets and our decoder repeat the top bits; they differ by at most 1.
constexpr test::Tolerance kFiveBitChannels{1, 0};

// Size and depth of every file meant to load (and of the questionable ones we read).
// 16- and 32-bit sources become 24-bit, 2-bit ones 4-bit, grey ones 8-bit with a grey
// palette, 16-bit samples 8-bit.
const std::map<std::string, Expected>& ExpectedImages() {
  // Built on the first call and shared by the tests after that. A file that loads and is not
  // marked invalid needs a row here, or its test fails, so adding such a file to the manifest
  // means adding its size and depth too. The depth is that of the decoded raster, not of the file:
  // pal2.bmp is listed with 4 bits and rgb16.bmp with 24.
  static const std::map<std::string, Expected> table = {
      {"bmp/pal1.bmp", {127, 64, 1}},
      {"bmp/pal1bg.bmp", {127, 64, 1}},
      {"bmp/pal1wb.bmp", {127, 64, 1}},
      {"bmp/pal1p1.bmp", {127, 64, 1}},
      {"bmp/pal2.bmp", {127, 64, 4}},
      {"bmp/pal2color.bmp", {127, 64, 4}},
      {"bmp/pal8-0.bmp", {127, 64, 8}},
      {"bmp/pal8.bmp", {127, 64, 8}},
      {"bmp/pal8gs.bmp", {127, 64, 8}},
      {"bmp/pal8rle.bmp", {127, 64, 8}},
      {"bmp/pal8topdown.bmp", {127, 64, 8}},
      {"bmp/pal8v5.bmp", {127, 64, 8}},
      {"bmp/pal8w125.bmp", {125, 62, 8}},
      {"bmp/pal8os2v2.bmp", {127, 64, 8}},
      {"bmp/pal8os2v2-16.bmp", {127, 64, 8}},
      {"bmp/pal8os2sp.bmp", {127, 64, 8}},
      {"bmp/pal8oversizepal.bmp", {127, 64, 8}},
      {"bmp/rgb16-565.bmp", {127, 64, 24}},
      {"bmp/rgb16-565pal.bmp", {127, 64, 24}},
      {"bmp/rgb16.bmp", {127, 64, 24}},
      {"bmp/rgb16-231.bmp", {127, 64, 24}},
      {"bmp/rgb24.bmp", {127, 64, 24}},
      {"bmp/rgb24pal.bmp", {127, 64, 24}},
      {"bmp/rgb32.bmp", {127, 64, 24}},
      {"bmp/rgb32bfdef.bmp", {127, 64, 24}},
      {"bmp/rgba32-1.bmp", {127, 64, 24}},
      {"bmp/pal4rlecut.bmp", {127, 64, 4}},
      {"bmp/pal8os2-hs.bmp", {127, 64, 8}},
      {"bmp/pal8os2-sz.bmp", {127, 64, 8}},
      {"bmp/pal8os2v2-40sz.bmp", {127, 64, 8}},
      {"bmp/pal8os2v2-sz.bmp", {127, 64, 8}},
      {"bmp/pal8rlecut.bmp", {127, 64, 8}},
      {"bmp/rgb16faketrns.bmp", {127, 64, 24}},
      {"bmp/rgb24largepal.bmp", {127, 64, 24}},
      {"bmp/rgb24lprof.bmp", {127, 64, 24}},
      {"bmp/rgb24prof.bmp", {127, 64, 24}},
      {"bmp/rgb24prof2.bmp", {127, 64, 24}},
      {"bmp/rgb32-111110.bmp", {127, 64, 24}},
      {"bmp/rgb32-7187.bmp", {127, 64, 24}},
      {"bmp/rgb32-xbgr.bmp", {127, 64, 24}},
      {"bmp/rgb32fakealpha.bmp", {127, 64, 24}},
      {"bmp/rgb32h52.bmp", {127, 64, 24}},
      {"bmp/rgba16-4444.bmp", {127, 64, 24}},
      {"bmp/rgba16-5551.bmp", {127, 64, 24}},
      {"bmp/rgba32-61754.bmp", {127, 64, 24}},
      {"bmp/issue203-32x32-bgr-rle4.bmp", {32, 32, 4}},
      {"bmp/issue203-32x32-bgr-rle8.bmp", {32, 32, 8}},
      {"bmp/issue203-32x32-y-rle4.bmp", {32, 32, 8}},  // RLE8 despite its name
      {"bmp/issue203-32x32-bgra16.bmp", {32, 32, 24}},
      {"ico/hopper_256x256.ico", {256, 256, 24}},
      {"ico/black_and_white.ico", {16, 16, 1}},
      {"ico/hopper_mask.ico", {16, 16, 1}},
      {"ico/hopper_unexpected.ico", {16, 16, 8}},
      {"ico/hopper_draw.ico", {16, 16, 0}},
      {"ico/mask_1.cur", {1, 4, 1}},
      {"pcx/16color.pcx", {200, 168, 4}},
      {"pcx/CGA_FSD.pcx", {320, 200, 4}},
      {"pcx/ccbug_463951.pcx", {581, 400, 8}},
      {"pcx/dice_rgba.pcx", {63, 47, 24}},
      {"pcx/indexed4.pcx", {32, 32, 4}},
      {"pcx/indexed8.pcx", {32, 32, 8}},
      {"pcx/mono.pcx", {581, 400, 1}},
      {"pcx/odd_stride.pcx", {371, 150, 8}},
      {"pcx/p_4_planes.pcx", {1, 1, 4}},
      {"pcx/pil184.pcx", {447, 144, 1}},
      {"pcx/rgb-gimp-2.8.10.pcx", {32, 32, 24}},
      {"pcx/rgb.pcx", {32, 32, 24}},
      {"pgx/c0p0_02.pgx", {64, 126, 8}},
      {"pgx/c0p0_09.pgx", {5, 10, 8}},
      {"pgx/c0p0_12.pgx", {3, 5, 8}},
      {"pgx/c0p0_13.pgx", {1, 1, 8}},
      {"pgx/c1p0_01_0.pgx", {128, 128, 8}},
      {"pgx/c1p0_03_0.pgx", {256, 256, 8}},
      {"pgx/c1p0_06_0.pgx", {513, 129, 8}},
      {"pnm/hopper_1bit_plain.pbm", {128, 128, 1}},
      {"pnm/courB08.pbm", {798, 20, 0}},  // PNG data named .pbm
      {"pnm/hopper_8bit.pgm", {128, 128, 8}},
      {"pnm/hopper_8bit_plain.pgm", {128, 128, 8}},
      {"pnm/hopper_16bit.pgm", {128, 128, 8}},
      {"pnm/16_bit_binary.pgm", {20, 100, 8}},
      {"ras/hopper.ras", {128, 128, 24}},
      {"ras/rgb-gimp-2.10-gray.ras", {32, 32, 8}},
      {"ras/rgb-gimp-2.10-pal16.ras", {32, 32, 8}},
      {"ras/rgb-gimp-2.8.10-standard.ras", {32, 32, 24}},
      {"ras/rle_1bit.ras", {800, 600, 1}},
      {"ras/rle_24bit.ras", {200, 150, 24}},
      {"ras/sunraster.im1", {640, 400, 1}},
      {"tga/1x1_l_bl_raw.tga", {1, 1, 8}},
      {"tga/1x1_l_bl_rle.tga", {1, 1, 8}},
      {"tga/1x1_l_tl_raw.tga", {1, 1, 8}},
      {"tga/1x1_l_tl_rle.tga", {1, 1, 8}},
      {"tga/200x32_l_tl_raw.tga", {200, 32, 8}},
      {"tga/200x32_l_tl_rle.tga", {200, 32, 8}},
      {"tga/200x32_la_bl_raw.tga", {200, 32, 8}},
      {"tga/200x32_la_bl_rle.tga", {200, 32, 8}},
      {"tga/200x32_la_tl_rle.tga", {200, 32, 8}},
      {"tga/200x32_p_bl_rle.tga", {200, 32, 8}},
      {"tga/200x32_p_tl_raw.tga", {200, 32, 8}},
      {"tga/200x32_p_tl_rle.tga", {200, 32, 8}},
      {"tga/200x32_rgb_bl_raw.tga", {200, 32, 24}},
      {"tga/200x32_rgb_tl_raw.tga", {200, 32, 24}},
      {"tga/200x32_rgb_tl_rle.tga", {200, 32, 24}},
      {"tga/200x32_rgba_bl_raw.tga", {200, 32, 24}},
      {"tga/200x32_rgba_bl_rle.tga", {200, 32, 24}},
      {"tga/200x32_rgba_tl_rle.tga", {200, 32, 24}},
      {"tga/b5-attrib.tga", {4, 4, 24, kFiveBitChannels}},
      {"tga/b5-cmap.tga", {4, 4, 8, kFiveBitChannels}},
      {"tga/b5-noattrib.tga", {4, 4, 24, kFiveBitChannels}},
      {"tga/b5-unused-cmap.tga", {4, 4, 24, kFiveBitChannels}},
      {"tga/bottom_left.tga", {75, 70, 24}},
      {"tga/bottom_right.tga", {75, 70, 24}},
      {"tga/cbw8.tga", {128, 128, 8}},
      {"tga/ccm8.tga", {128, 128, 8}},
      {"tga/cmap_offset.tga", {12, 6, 8}},
      {"tga/cross_scan_line.tga", {2, 2, 8}},
      {"tga/devarea.tga", {131, 131, 24}},
      {"tga/extarea.tga", {131, 131, 24}},
      {"tga/p_16.tga", {128, 128, 8}},
      {"tga/rgb16.tga", {96, 96, 24}},
      {"tga/rgb32rle_top_right.tga", {199, 199, 24}},
      // Four alpha bits in 32-bit pixels: scaled to 0..255 here, shifted to 0..240 in the reference.
      {"tga/rgba.tga", {32, 32, 24, {0, 15}}},
      {"tga/rgba16.tga", {2, 1, 24}},
      {"tga/tga_id_field.tga", {100, 100, 24}},
      {"tga/top_right.tga", {75, 70, 24}},
      {"tga/ubw8.tga", {128, 128, 8}},
      {"tga/ucm8.tga", {128, 128, 8}},
      {"tga/utc16.tga", {128, 128, 24}},
      {"tga/utc24.tga", {128, 128, 24}},
      {"tga/utc32.tga", {128, 128, 24}},
      {"wbmp/qt-logo-big.wbmp", {250, 250, 1}},
      {"misnamed/D01.jpg", {1304, 300, 0}},  // PNG data named .jpg
      {"misnamed/sunraster_as.im1", {640, 400, 1}},
  };
  // Returning the one static map by reference lets an iterator from one call be compared with
  // end() from another.
  return table;
}

// Holds no state; it exists to give the test its manifest row as parameter.
class FormatSuite : public testing::TestWithParam<SuiteFile> {};

// The validity column decides how strict the test is. A valid file must load and pass the checks
// on size, depth and reference. One marked INVALID or INVALID? may fail with an error text or load
// as a well-formed raster of whatever size. Other markings may fail too, but once loaded they are
// held to the table like valid files.
TEST_P(FormatSuite, OpensAsTheViewerDoes) {
  const SuiteFile& f = GetParam();
  const std::string key = f.Path();
  // Looked up here but not checked until the image has loaded, so files that are refused need no
  // row in the table.
  const auto expected = ExpectedImages().find(key);
  const bool meantToLoad = f.validity == "valid";

  const std::string path = DataPath("formats/" + key);
  // The code comes from the name alone and can disagree with the content: misnamed/D01.jpg is
  // opened with the JPEG code 3 although it holds PNG data, and still has to load.
  const CxImage image(path, FormatCodeForExtension(ExtensionOf(path)));
  if (!image.IsValid()) {
    // Reached for files of every validity, but a failure to load counts against valid ones alone.
    // The error text and the zero height are required in each case.
    EXPECT_FALSE(meantToLoad) << key << ": " << image.GetLastError();
    EXPECT_FALSE(image.GetLastError().empty()) << key;
    EXPECT_EQ(image.GetHeight(), 0u);
    return;
  }
  // Placed before the return for invalid files, so that partial renderings are checked for a
  // consistent raster as well.
  EXPECT_TRUE(test::WellFormed(image.GetRaster())) << key;
  if (f.validity == "INVALID" || f.validity == "INVALID?") return;  // a partial rendering is acceptable

  // ASSERT rather than EXPECT, because the lines below dereference the iterator and must not run
  // when it is end().
  ASSERT_NE(expected, ExpectedImages().end()) << key << " loads but has no expected size in the table";
  EXPECT_EQ(image.GetWidth(), static_cast<std::uint32_t>(expected->second.width)) << key;
  EXPECT_EQ(image.GetHeight(), static_cast<std::uint32_t>(expected->second.height)) << key;
  if (expected->second.bpp != 0) {
    EXPECT_EQ(image.GetBpp(), expected->second.bpp) << key;
  }
  // Files without a reference stop at size and depth. The tolerances cover known differences in
  // widening: a five-bit 8 becomes 66 by repeating its top bits but 8 * 255 / 31 = 65 when
  // truncated, and a four-bit alpha of 15 becomes 255 when scaled but 240 when shifted, which is
  // just within the 15 allowed for tga/rgba.tga.
  if (const auto reference = test::ReferenceFor(f.folder, f.file)) {
    EXPECT_TRUE(test::SamePixels(image.GetRaster(), *reference, expected->second.tolerance, /*compareAlpha=*/true))
        << key;
  }
}

std::string RowName(const testing::TestParamInfo<SuiteFile>& info) {
  std::string name = info.param.folder + "_" + info.param.file;
  // The cast to unsigned char matters because isalnum is undefined for negative values, which a
  // plain char can hold.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// ValuesIn copies the rows, so the temporary vector need not outlive this line. A single file can
// be picked with a filter such as Files/FormatSuite.OpensAsTheViewerDoes/bmp_pal8_bmp.
INSTANTIATE_TEST_SUITE_P(Files, FormatSuite, testing::ValuesIn(ReadManifest()), RowName);

}  // namespace
}  // namespace pelorin::imaging

namespace pelorin::imaging {
namespace {

// Files of one suite that store the same picture in different ways: each must decode
// to the same colours and alpha as its partner, which the reference comparison above
// has checked or which another encoding of it confirms.
TEST(FormatSuitePairs, DifferentEncodingsOfOnePictureDecodeAlike) {
  // The file under test comes first, its partner second. Several files share a partner, which
  // links them to one another as well: pal8rle and pal8topdown both equal pal8 and therefore each
  // other. If a shared partner decodes wrongly, expect a whole group of failures at once.
  const std::pair<const char*, const char*> pairs[] = {
      {"bmp/pal8topdown.bmp", "bmp/pal8.bmp"},
      {"bmp/pal8rle.bmp", "bmp/pal8.bmp"},
      {"bmp/pal8v5.bmp", "bmp/pal8.bmp"},
      {"bmp/pal8-0.bmp", "bmp/pal8.bmp"},
      {"bmp/pal8os2v2.bmp", "bmp/pal8.bmp"},
      {"bmp/pal8os2v2-16.bmp", "bmp/pal8.bmp"},
      {"bmp/pal8os2sp.bmp", "bmp/pal8.bmp"},
      {"bmp/pal8oversizepal.bmp", "bmp/pal8.bmp"},
      {"bmp/pal1wb.bmp", "bmp/pal1.bmp"},
      {"bmp/rgb24pal.bmp", "bmp/rgb24.bmp"},
      {"bmp/rgb32.bmp", "bmp/rgb24.bmp"},
      {"bmp/rgb32bfdef.bmp", "bmp/rgb24.bmp"},
      {"bmp/rgb32-xbgr.bmp", "bmp/rgb24.bmp"},
      {"bmp/rgb32h52.bmp", "bmp/rgb24.bmp"},
      {"bmp/rgb16-565pal.bmp", "bmp/rgb16-565.bmp"},
      {"tga/1x1_l_bl_rle.tga", "tga/1x1_l_bl_raw.tga"},
      {"tga/1x1_l_tl_raw.tga", "tga/1x1_l_bl_raw.tga"},
      {"tga/1x1_l_tl_rle.tga", "tga/1x1_l_bl_raw.tga"},
      {"tga/200x32_l_tl_rle.tga", "tga/200x32_l_tl_raw.tga"},
      {"tga/200x32_la_bl_rle.tga", "tga/200x32_la_bl_raw.tga"},
      {"tga/200x32_la_tl_rle.tga", "tga/200x32_la_bl_raw.tga"},
      {"tga/200x32_p_bl_rle.tga", "tga/200x32_p_tl_raw.tga"},
      {"tga/200x32_p_tl_rle.tga", "tga/200x32_p_tl_raw.tga"},
      {"tga/200x32_rgb_bl_raw.tga", "tga/200x32_rgb_tl_rle.tga"},
      {"tga/200x32_rgb_tl_raw.tga", "tga/200x32_rgb_tl_rle.tga"},
      {"tga/200x32_rgba_bl_rle.tga", "tga/200x32_rgba_bl_raw.tga"},
      {"tga/200x32_rgba_tl_rle.tga", "tga/200x32_rgba_bl_raw.tga"},
      {"tga/p_16.tga", "tga/ucm8.tga"},
      {"pcx/rgb.pcx", "pcx/rgb-gimp-2.8.10.pcx"},
      {"pnm/hopper_8bit_plain.pgm", "pnm/hopper_8bit.pgm"},
      {"pnm/hopper_16bit.pgm", "pnm/hopper_8bit.pgm"},
      {"ras/sunraster.im1", "misnamed/sunraster_as.im1"},
  };
  for (const auto& [file, partner] : pairs) {
    const std::string a = DataPath(std::string("formats/") + file);
    const std::string b = DataPath(std::string("formats/") + partner);
    const CxImage first(a, FormatCodeForExtension(ExtensionOf(a)));
    const CxImage second(b, FormatCodeForExtension(ExtensionOf(b)));
    // Stops the test at the first pair that does not load, since comparing an empty raster would
    // say nothing about the encodings.
    ASSERT_TRUE(first.IsValid() && second.IsValid()) << file << " / " << partner;
    // Colours are compared instead of stored indexes, because the same colour may sit at a
    // different palette index in the partner.
    EXPECT_TRUE(test::SameColours(first.GetRaster(), second.GetRaster())) << file << " / " << partner;
    // Alpha must be identical, without the tolerance that the reference comparison may grant.
    EXPECT_EQ(first.GetRaster().alpha, second.GetRaster().alpha) << file << " / " << partner;
  }
}

}  // namespace
}  // namespace pelorin::imaging
