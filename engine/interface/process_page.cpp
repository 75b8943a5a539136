#include "interface/process_page.h"

#include <array>
#include <cstring>

#include "memory/engine_memory.h"
#include "pipeline/run_pipeline.h"

namespace pelorin {
namespace {

// Bit 7 exchanged with bit 0, 6 with 1, 5 with 2, 4 with 3.
constexpr std::array<std::uint8_t, 256> kMirror = [] {
  std::array<std::uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    int mirrored = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (value & (1 << bit)) mirrored |= 0x80 >> bit;
    }
    table[value] = static_cast<std::uint8_t>(mirrored);
  }
  return table;
}();

// Writes source row `from` reversed into destination row `to`: n used bytes, the
// row's last e = width % 8 pixels straddling a byte boundary when e is not 0.
void MirrorRow(const std::uint8_t* from, std::uint8_t* to, std::int32_t usedBytes, std::int32_t tailBits) {
  const std::int32_t n = usedBytes;
  if (tailBits == 0) {
    for (std::int32_t k = 0; k < n; ++k) to[k] = kMirror[from[n - 1 - k]];
    return;
  }
  const std::int32_t e = tailBits;
  for (std::int32_t k = 0; k < n - 1; ++k) {
    const unsigned combined = (static_cast<unsigned>(from[n - 2 - k]) << e) | (static_cast<unsigned>(from[n - 1 - k]) >> (8 - e));
    to[k] = kMirror[combined & 0xFF];
  }
  to[n - 1] = kMirror[static_cast<unsigned>(from[0]) >> (8 - e)];
}

}  // namespace

WorkImage* LoadWorkImage(const PageBitmap& page) {
  auto* work = EngineNew<WorkImage>();
  if (work == nullptr) return nullptr;
  work->pixels = static_cast<std::uint8_t*>(EngineAlloc(static_cast<std::size_t>(page.byteCount)));
  if (work->pixels == nullptr) {
    EngineFree(work);
    return nullptr;
  }
  if (page.polarity == 1) {
    for (std::int32_t i = 0; i < page.byteCount; ++i) work->pixels[i] = static_cast<std::uint8_t>(~page.firstRow[i]);
  } else {
    std::memcpy(work->pixels, page.firstRow, static_cast<std::size_t>(page.byteCount));
  }
  work->byteCount = page.byteCount;
  work->width = page.width;
  work->height = page.height;
  work->stride = page.stride;
  work->rows = page.height;
  return work;
}

bool RotateHalfTurn(WorkImage& image) {
  const std::size_t bytes = static_cast<std::size_t>(image.height) * static_cast<std::size_t>(image.stride);
  auto* turned = static_cast<std::uint8_t*>(EngineAlloc(bytes));
  if (turned == nullptr) return false;
  const std::int32_t usedBytes = image.width / 8 + (image.width % 8 != 0 ? 1 : 0);
  const std::int32_t tailBits = image.width % 8;
  for (std::int32_t row = 0; row < image.height; ++row) {
    const std::uint8_t* from = image.pixels + static_cast<std::size_t>(row) * image.stride;
    std::uint8_t* to = turned + static_cast<std::size_t>(image.height - 1 - row) * image.stride;
    MirrorRow(from, to, usedBytes, tailBits);
  }
  EngineFree(image.pixels);
  image.pixels = turned;
  return true;
}

std::int32_t ProcessPage(PageBitmap& page) {
  WorkImage* work = LoadWorkImage(page);
  if (work == nullptr) return 1;
  if (!RotateHalfTurn(*work)) {
    ReleaseWorkImage(work);
    return 1;
  }
  RunPipeline(*work);
  if (!RotateHalfTurn(*work)) {
    ReleaseWorkImage(work);
    return 1;
  }
  std::memcpy(page.firstRow, work->pixels, static_cast<std::size_t>(work->byteCount));
  ReleaseWorkImage(work);
  return 0;
}

}  // namespace pelorin
