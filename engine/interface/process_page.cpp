#include "interface/process_page.h"

#include <cstddef>
#include <cstring>

#include "interface/mirror_row.h"
#include "memory/engine_memory.h"
#include "pipeline/run_pipeline.h"

namespace pelorin {
namespace {

// Writes `image`-shaped rows of `from` into `to` turned by 180 degrees, each source
// byte XORed with `flip` first; every byte of `to` is written, so it may be a buffer
// of any content: the bits right of the last pixel and the spare bytes come out 0.
void TurnRows(const std::uint8_t* from, std::uint8_t* to, const WorkImage& image, std::uint8_t flip) {
  const std::int32_t usedBytes = image.width / 8 + (image.width % 8 != 0 ? 1 : 0);
  const std::int32_t tailBits = image.width % 8;
  const auto spareBytes = static_cast<std::size_t>(image.stride - usedBytes);
  const KernelPath path = BestKernelPath();
  for (std::int32_t row = 0; row < image.height; ++row) {
    const std::uint8_t* source = from + static_cast<std::size_t>(row) * image.stride;
    std::uint8_t* target = to + static_cast<std::size_t>(image.height - 1 - row) * image.stride;
    MirrorRow(source, target, usedBytes, tailBits, flip, path);
    std::memset(target + usedBytes, 0, spareBytes);
  }
}

}  // namespace

WorkImage* LoadTurnedWorkImage(const PageBitmap& page) {
  auto* work = EngineNew<WorkImage>();
  if (work == nullptr) return nullptr;
  work->pixels = static_cast<std::uint8_t*>(EngineAllocForOverwrite(static_cast<std::size_t>(page.byteCount)));
  if (work->pixels == nullptr) {
    EngineFree(work);
    return nullptr;
  }
  work->byteCount = page.byteCount;
  work->width = page.width;
  work->height = page.height;
  work->stride = page.stride;
  work->rows = page.height;
  TurnRows(page.firstRow, work->pixels, *work, page.polarity == 1 ? 0xFF : 0x00);
  return work;
}

bool RotateHalfTurn(WorkImage& image) {
  const std::size_t bytes = static_cast<std::size_t>(image.height) * static_cast<std::size_t>(image.stride);
  auto* turned = static_cast<std::uint8_t*>(EngineAllocForOverwrite(bytes));
  if (turned == nullptr) return false;
  TurnRows(image.pixels, turned, image, 0x00);
  EngineFree(image.pixels);
  image.pixels = turned;
  return true;
}

std::int32_t ProcessPage(PageBitmap& page) {
  WorkImage* work = LoadTurnedWorkImage(page);
  if (work == nullptr) return 1;
  // Nothing reads the page's pixels again: the page takes the buffer turned back at
  // the end. Releasing them now keeps one page-sized buffer fewer through the run.
  EngineFree(page.pixels);
  page.pixels = nullptr;
  page.firstRow = nullptr;

  RunPipeline(*work);
  if (!RotateHalfTurn(*work)) {
    ReleaseWorkImage(work);
    return 1;
  }
  page.pixels = work->pixels;
  page.firstRow = work->pixels;
  work->pixels = nullptr;
  ReleaseWorkImage(work);
  return 0;
}

}  // namespace pelorin
