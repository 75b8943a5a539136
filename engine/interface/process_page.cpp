#include "interface/process_page.h"

#include <cstring>

#include "interface/mirror_row.h"
#include "memory/engine_memory.h"
#include "pipeline/run_pipeline.h"

namespace pelorin {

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
  const KernelPath path = BestKernelPath();
  for (std::int32_t row = 0; row < image.height; ++row) {
    const std::uint8_t* from = image.pixels + static_cast<std::size_t>(row) * image.stride;
    std::uint8_t* to = turned + static_cast<std::size_t>(image.height - 1 - row) * image.stride;
    MirrorRow(from, to, usedBytes, tailBits, path);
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
