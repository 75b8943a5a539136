// pelorin: removes rakes from 1-bit page images.
//
// This first version runs the engine on a small built-in form line (a comb of
// twelve teeth with a pen stroke crossing it) and reports what it removed.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pelorin.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 120;
constexpr int kStride = ((kWidth + 31) / 32) * 4;

// Pixel (x, y) of the picture, y counted from the top, in a bottom-up DIB.
void SetBlack(std::uint8_t* pixels, int x, int y) {
  pixels[(kHeight - 1 - y) * kStride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

HGLOBAL BuildSamplePage() {
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 48 + kHeight * kStride);
  if (dib == nullptr) return nullptr;
  auto* bytes = static_cast<std::uint8_t*>(GlobalLock(dib));
  const std::int32_t header[] = {40, kWidth, kHeight};
  std::memcpy(bytes, header, sizeof header);
  bytes[12] = 1;
  bytes[14] = 1;
  bytes[32] = 2;
  bytes[40] = bytes[41] = bytes[42] = 255;
  std::uint8_t* pixels = bytes + 48;
  for (int y = 80; y <= 82; ++y)
    for (int x = 20; x <= 380; ++x) SetBlack(pixels, x, y);
  for (int tooth = 30; tooth <= 360; tooth += 30)
    for (int y = 60; y <= 79; ++y) {
      SetBlack(pixels, tooth, y);
      SetBlack(pixels, tooth + 1, y);
    }
  for (int y = 50; y <= 99; ++y)
    for (int x = 200; x <= 202; ++x) SetBlack(pixels, x, y);
  GlobalUnlock(dib);
  return dib;
}

long CountBlack(HGLOBAL dib) {
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
  long count = 0;
  for (int i = 0; i < kHeight * kStride; ++i) count += __builtin_popcount(bytes[48 + i]);
  GlobalUnlock(dib);
  return count;
}

}  // namespace

int main() {
  HGLOBAL page = BuildSamplePage();
  EngineContext* context = PL_Init();
  if (page == nullptr || context == nullptr) {
    std::fprintf(stderr, "pelorin: out of memory\n");
    return 1;
  }
  const std::int32_t status = PL_Run(context, page, nullptr);
  if (status != PL_OK) {
    std::fprintf(stderr, "pelorin: the engine refused the sample page (status %d)\n", status);
    PL_Done(context);
    GlobalFree(page);
    return 1;
  }
  HGLOBAL result = PL_GetRemoveRakeImage(context);
  std::printf("pelorin: built-in %dx%d form line: %ld black pixels before, %ld after rake removal\n", kWidth, kHeight,
              CountBlack(page), CountBlack(result));
  PL_DestroyRemoveRakeImage(result);
  PL_Done(context);
  GlobalFree(page);
  return 0;
}
