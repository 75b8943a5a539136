// Recognition from content: each format is told by its bytes, whatever the file's name.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "image/codecs/bmp_codec.h"
#include "image/codecs/ico_codec.h"
#include "image/codecs/pcd_codec.h"
#include "image/codecs/pcx_codec.h"
#include "image/codecs/pgx_codec.h"
#include "image/codecs/png_codec.h"
#include "image/codecs/pnm_codec.h"
#include "image/codecs/sun_raster_codec.h"
#include "image/codecs/tga_codec.h"
#include "image/codecs/wbmp_codec.h"
#include "image/file_io.h"
#include "image/format_recognition.h"
#include "support/imaging_test_support.h"

namespace pelorin::imaging {
namespace {

using test::DataPath;
using test::ReadBytes;

TEST(RecognizeFormat, TellsEachFormatFromItsBytes) {
  struct Case {
    const char* file;
    Decoder decoder;
  };
  const Case cases[] = {
      {"bmp/pal8.bmp", DecodeBmp},
      {"bmp/pal8os2sp.bmp", DecodeBmp},  // OS/2 core header
      {"ico/hopper_unexpected.ico", DecodeIco},
      {"ico/mask_1.cur", DecodeIco},
      {"pcx/16color.pcx", DecodePcx},
      {"pgx/c0p0_02.pgx", DecodePgx},
      {"pgx/c1p0_01_0.pgx", DecodePgx},
      {"pnm/hopper_1bit_plain.pbm", DecodePnm},
      {"pnm/hopper_8bit.pgm", DecodePnm},
      {"pnm/courB08.pbm", DecodePng},  // PNG data named .pbm
      {"misnamed/D01.jpg", DecodePng},
      {"misnamed/sunraster_as.im1", DecodeSunRaster},
      {"ras/rle_24bit.ras", DecodeSunRaster},
      {"tga/utc24.tga", DecodeTga},
      {"tga/ucm8.tga", DecodeTga},
      {"tga/1x1_l_bl_raw.tga", DecodeTga},
      {"wbmp/qt-logo-big.wbmp", DecodeWbmp},
  };
  for (const Case& c : cases) EXPECT_EQ(RecognizeFormat(ReadBytes(DataPath("formats/") + c.file)), c.decoder) << c.file;
}

TEST(RecognizeFormat, TellsPhotoCdByItsSignatureInTheSecondSector) {
  std::vector<std::uint8_t> bytes(0x1000, 0xFF);
  std::memcpy(bytes.data() + 0x800, "PCD_IPI", 7);
  EXPECT_EQ(RecognizeFormat(bytes), DecodePcd);
}

TEST(RecognizeFormat, RecognisesNothingInOtherBytes) {
  const std::string texts[] = {"", "P", "P7\n1 1\n", "PG XX 8 1 1\n", "BMxx", "hello, world\n",
                               std::string("\0\0\1\0\0\0", 6)};  // an icon directory without entries
  for (const std::string& text : texts)
    EXPECT_EQ(RecognizeFormat(std::vector<std::uint8_t>(text.begin(), text.end())), nullptr) << text;
}

// A file is read past its head only when the head is recognised, so recognition from
// the head must agree with recognition from the whole file, for every file at hand
// (WBMP, recognised by its exact size, included).
TEST(RecognizeFormatFromHead, AgreesWithTheWholeFileForEveryTestFile) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DataPath("formats"))) {
    if (!entry.is_regular_file()) continue;
    const std::vector<std::uint8_t> bytes = ReadBytes(entry.path().string());
    const std::span<const std::uint8_t> head(bytes.data(), std::min(bytes.size(), kFileHeadBytes));
    EXPECT_EQ(RecognizeFormatFromHead(head, bytes.size()), RecognizeFormat(bytes)) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 500);
}

}  // namespace
}  // namespace pelorin::imaging
