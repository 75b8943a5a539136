#include "interface/process_page.h"

#include <array>
#include <bit>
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

// Mirrors each byte of a word in place (bit 7 exchanged with bit 0, and so on), eight
// bytes in three mask-and-shift steps instead of eight table lookups.
std::uint64_t MirrorEachByte(std::uint64_t word) {
  word = ((word >> 1) & 0x5555555555555555ull) | ((word & 0x5555555555555555ull) << 1);
  word = ((word >> 2) & 0x3333333333333333ull) | ((word & 0x3333333333333333ull) << 2);
  word = ((word >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((word & 0x0F0F0F0F0F0F0F0Full) << 4);
  return word;
}

// Eight bytes read with the first one most significant, as the row's bits run.
std::uint64_t LoadBigEndian(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// Stores eight bytes, byte j of the row taken from bits 8j .. 8j + 7 of `word`.
void StoreLittleEndian(std::uint8_t* bytes, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, sizeof word);
}

// Writes source row `from` reversed into destination row `to`: n used bytes, the
// row's last e = width % 8 pixels straddling a byte boundary when e is not 0.
//
// Eight destination bytes at a time: destination bytes k .. k + 7 are the source
// bytes that end at byte n - 1 - k, taken as one big-endian word (shifted left by e,
// with the top e bits of the byte after them shifted in), read from its least
// significant byte up with every byte mirrored. The bytes that are left, fewer than
// eight, take the byte-at-a-time rule.
void MirrorRow(const std::uint8_t* from, std::uint8_t* to, std::int32_t usedBytes, std::int32_t tailBits) {
  const std::int32_t n = usedBytes;
  const std::int32_t e = tailBits;
  std::int32_t k = 0;
  if (e == 0) {
    for (; k + 8 <= n; k += 8) StoreLittleEndian(to + k, MirrorEachByte(LoadBigEndian(from + n - 8 - k)));
    for (; k < n; ++k) to[k] = kMirror[from[n - 1 - k]];
    return;
  }
  for (; k + 9 <= n; k += 8) {
    const std::uint64_t shifted = (LoadBigEndian(from + n - 9 - k) << e) | (from[n - 1 - k] >> (8 - e));
    StoreLittleEndian(to + k, MirrorEachByte(shifted));
  }
  for (; k < n - 1; ++k) {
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
