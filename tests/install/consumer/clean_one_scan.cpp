// Cleans one grey scan through the installed scan front end: the comb of
// clean_one_page.cpp drawn at half size, as a 150-dpi page of dark grey on light grey
// paper, which the front end cleans at 300 dpi and maps back.
#include <cstdio>
#include <vector>

#include <pelorin/scan.hpp>

int main() {
  constexpr int kWidth = 200;
  constexpr int kHeight = 60;
  std::vector<unsigned char> grey(kWidth * kHeight, 210);
  auto fill = [&grey](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) grey[y * kWidth + x] = 40;
  };
  fill(9, 40, 189, 41);
  for (int k = 0; k < 12; ++k) fill(19 + 15 * k, 30, 19 + 15 * k, 39);
  fill(98, 25, 99, 49);

  try {
    const pelorin::ImageView scan{grey, kWidth, kHeight, kWidth, pelorin::PixelFormat::kGrey, {150, 150}};
    pelorin::ScanSettings settings;
    settings.keepTones = true;
    const pelorin::ScanResult result = pelorin::CleanScan(scan, settings);
    const bool strokeKept = result.page.black(98, 40) && result.page.black(98, 30);
    const bool combGone = !result.page.black(50, 40);
    std::printf("combs %zu, teeth %zu, removed %lld, stroke kept %d, comb gone %d, toned %zu bytes\n",
                result.combs.size(), result.combs.empty() ? 0 : result.combs[0].teeth.size(),
                static_cast<long long>(result.removedPixels), strokeKept ? 1 : 0, combGone ? 1 : 0,
                result.toned.pixels.size());
    if (result.combs.size() != 1 || result.page.width != kWidth || !strokeKept || !combGone ||
        result.toned.pixels.size() != grey.size())
      return 1;
  } catch (const pelorin::CleanError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  try {
    pelorin::CleanScan(pelorin::ImageView{grey, kWidth, kHeight, kWidth - 1, pelorin::PixelFormat::kGrey, {}});
    return 1;
  } catch (const pelorin::CleanError& error) {
    std::printf("refused: %s\n", error.what());
  }
  return 0;
}
