#include "peers/pelorin_peer.h"

#include <cstring>

#include "formgen/dib_handoff.h"

namespace pelorin::bench {

HGLOBAL RunPelorinOnDib(HGLOBAL dib) {
  EngineContext* context = PL_Init();
  HGLOBAL result = PL_Run(context, dib, nullptr) == PL_OK ? PL_GetRemoveRakeImage(context) : nullptr;
  PL_Done(context);
  return result;
}

PelorinPeer::~PelorinPeer() {
  if (input_ != nullptr) GlobalFree(input_);
}

formgen::BitPage PelorinPeer::Run(const formgen::BitPage& page) const {
  constexpr std::size_t kPixelOffset = 48;
  const std::size_t bytes = kPixelOffset + page.bytes().size();
  if (input_ == nullptr || GlobalSize(input_) != bytes) {
    if (input_ != nullptr) GlobalFree(input_);
    input_ = formgen::MakePackedDib(page, 0);
  } else {
    // The header stays as it was made for this size; only the rows change, stored
    // bottom scan line first.
    auto* dib = static_cast<std::uint8_t*>(GlobalLock(input_));
    const auto stride = static_cast<std::size_t>(page.stride());
    for (std::int32_t y = 0; y < page.height(); ++y)
      std::memcpy(dib + kPixelOffset + static_cast<std::size_t>(page.height() - 1 - y) * stride, page.Row(y), stride);
    GlobalUnlock(input_);
  }
  HGLOBAL result = RunPelorinOnDib(input_);
  if (result == nullptr) return formgen::BitPage();
  // The result is the engine's own DIB: the page's size, bottom scan line first,
  // palette entry 1 black, padding bits 0. Its rows are copied back as the peers'
  // pages are, one copy per row.
  formgen::BitPage cleaned(page.width(), page.height());
  const auto* dib = static_cast<const std::uint8_t*>(GlobalLock(result));
  const auto stride = static_cast<std::size_t>(page.stride());
  for (std::int32_t y = 0; y < page.height(); ++y)
    std::memcpy(cleaned.Row(y), dib + kPixelOffset + static_cast<std::size_t>(page.height() - 1 - y) * stride, stride);
  GlobalUnlock(result);
  PL_DestroyRemoveRakeImage(result);
  return cleaned;
}

}  // namespace pelorin::bench
