// Cleans one drawn page through the installed C++ interface: a comb of 12 teeth every
// 30 columns on a 3-row base line, and a stroke across it that must stay.
#include <cstdio>
#include <vector>

#include <pelorin/pelorin.hpp>

int main() {
  constexpr int kWidth = 400;
  constexpr int kHeight = 120;
  constexpr int kStride = (kWidth + 7) / 8;
  std::vector<unsigned char> bits(kStride * kHeight);
  auto fill = [&bits](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) bits[y * kStride + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
  };
  fill(19, 80, 379, 82);
  for (int k = 0; k < 12; ++k) fill(38 + 30 * k, 60, 39 + 30 * k, 79);
  fill(197, 50, 199, 99);

  try {
    const pelorin::CleanResult result = pelorin::Clean({bits, kWidth, kHeight, kStride, {300, 300}});
    const bool strokeKept = result.page.black(198, 81) && result.page.black(198, 60);
    std::printf("combs %zu, teeth %zu, removed %lld, stroke kept %d\n", result.combs.size(),
                result.combs.empty() ? 0 : result.combs[0].teeth.size(), static_cast<long long>(result.removedPixels),
                strokeKept ? 1 : 0);
    if (result.combs.size() != 1 || result.combs[0].teeth.size() != 12 || !strokeKept) return 1;
  } catch (const pelorin::CleanError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  try {
    pelorin::Clean({{}, kWidth, kHeight, kStride, {}});
    return 1;
  } catch (const pelorin::CleanError& error) {
    std::printf("refused: %s\n", error.what());
  }
  return 0;
}
