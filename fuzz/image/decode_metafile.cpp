// Fuzz target for the metafile player: any bytes, played as a placeable, plain or
// enhanced metafile onto a picture of at most 256 pixels a side (the size keeps each
// run short; every record is still played). The player draws text, so the target makes
// Qt's GUI application once, on the offscreen platform.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "image/qt/metafile_codec.h"

namespace {

constexpr int kFuzzMaxSide = 256;

}  // namespace

// Qt keeps the fontconfig patterns of the fonts it has looked up for the life of the
// process; LeakSanitizer would report them at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int applicationArgc = 1;
  static char* applicationArgv[] = {(*argc > 0) ? (*argv)[0] : nullptr, nullptr};
  static QGuiApplication application(applicationArgc, applicationArgv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelorin::imaging;
  const DecodeResult result = RenderMetafile(std::span<const std::uint8_t>(data, size), kFuzzMaxSide);
  if (result.ok()) {
    const Raster& image = result.image;
    if (image.width < 1 || image.height < 1 || image.width > kFuzzMaxSide || image.height > kFuzzMaxSide ||
        image.bpp != 24 || image.pixels.size() != static_cast<std::size_t>(image.stride() * image.height))
      std::abort();
  } else if (result.error.empty() || !result.image.empty()) {
    std::abort();
  }
  return 0;
}
