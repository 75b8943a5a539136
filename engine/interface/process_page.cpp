/*
 * Runs the pipeline on a page turned by 180 degrees and turns the outcome back, using one
 * page-sized buffer throughout. The buffer's ownership moves from the page to a WorkImage and back
 * again, and the pointer left behind is nulled at each move so that only one record can free it.
 * Both turns share one row-swapping routine that needs a single scratch row.
 */
#include "interface/process_page.h"

#include <cstddef>
#include <cstring>

#include "interface/mirror_row.h"
#include "memory/engine_memory.h"
#include "pipeline/run_pipeline.h"

namespace pelorin {
namespace {

// Turns the rows of `pixels` (shaped as `image`) by 180 degrees in place, each byte
// XORed with `flip` first, through `scratch`, one row long: the top and bottom rows
// trade places mirrored, working inwards. The bits right of the last pixel and the
// spare bytes come out 0.
void TurnRowsInPlace(std::uint8_t* pixels, const WorkImage& image, std::uint8_t flip, std::uint8_t* scratch) {
  // Width 35 with stride 8 gives usedBytes 5 and tailBits 3, leaving bytes 5 to 7 to be cleared.
  const std::int32_t usedBytes = image.width / 8 + (image.width % 8 != 0 ? 1 : 0);
  const std::int32_t tailBits = image.width % 8;
  const KernelPath path = BestKernelPath();
  const auto rowAt = [&](std::int32_t row) { return pixels + static_cast<std::size_t>(row) * image.stride; };
  const auto clearSpareBytes = [&](std::uint8_t* row) {
    for (std::int32_t b = usedBytes; b < image.stride; ++b) row[b] = 0;
  };
  // The top row is saved mirrored in scratch before the bottom row overwrites it. With height 5
  // the pairs are 0/4 and 1/3; row 2 then goes through scratch alone, since MirrorRow's buffers
  // must not overlap.
  for (std::int32_t top = 0, bottom = image.height - 1; top <= bottom; ++top, --bottom) {
    MirrorRow(rowAt(top), scratch, usedBytes, tailBits, flip, path);
    if (top != bottom) {
      MirrorRow(rowAt(bottom), rowAt(top), usedBytes, tailBits, flip, path);
      clearSpareBytes(rowAt(top));
    }
    std::memcpy(rowAt(bottom), scratch, static_cast<std::size_t>(usedBytes));
    clearSpareBytes(rowAt(bottom));
  }
}

}  // namespace

WorkImage* TurnPageIntoWorkImage(PageBitmap& page) {
  auto* work = EngineNew<WorkImage>();
  if (work == nullptr) return nullptr;
  // Both allocations come before any pixel changes, so a failure leaves the page intact.
  auto* scratch = static_cast<std::uint8_t*>(EngineAllocForOverwrite(static_cast<std::size_t>(page.stride)));
  if (scratch == nullptr) {
    EngineFree(work);
    return nullptr;
  }
  work->byteCount = page.byteCount;
  work->width = page.width;
  work->height = page.height;
  work->stride = page.stride;
  work->rows = page.height;
  TurnRowsInPlace(page.firstRow, *work, page.polarity == 1 ? 0xFF : 0x00, scratch);
  EngineFree(scratch);
  work->pixels = page.pixels;
  page.pixels = nullptr;
  page.firstRow = nullptr;
  return work;
}

bool RotateHalfTurn(WorkImage& image) {
  auto* scratch = static_cast<std::uint8_t*>(EngineAllocForOverwrite(static_cast<std::size_t>(image.stride)));
  if (scratch == nullptr) return false;
  TurnRowsInPlace(image.pixels, image, 0x00, scratch);
  EngineFree(scratch);
  return true;
}

std::int32_t ProcessPage(PageBitmap& page) {
  WorkImage* work = TurnPageIntoWorkImage(page);
  if (work == nullptr) return 1;
  RunPipeline(*work);
  // The page's pointers are already null here, so releasing `work` frees the only buffer.
  if (!RotateHalfTurn(*work)) {
    ReleaseWorkImage(work);
    return 1;
  }
  page.pixels = work->pixels;
  page.firstRow = work->pixels;
  // Without this, ReleaseWorkImage would free the pixels just returned to the page.
  work->pixels = nullptr;
  ReleaseWorkImage(work);
  return 0;
}

}  // namespace pelorin
