#include "interface/page_exchange.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "memory/engine_memory.h"

namespace pelorin {
namespace {

std::int32_t ReadInt32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return static_cast<std::int32_t>(value);
}

std::uint32_t ReadUint32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void WriteUint32(std::uint8_t* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

std::uint16_t ReadUint16(const std::uint8_t* at) {
  std::uint16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void WriteUint16(std::uint8_t* at, std::uint16_t value) { std::memcpy(at, &value, sizeof value); }

constexpr std::uint32_t kBiRgb = 0;

// True for the one header layout whose pixels are where and what PageFromDib takes
// them to be: a 40-byte header, one plane, 1 bit per pixel, uncompressed, two
// palette entries, a positive width. Any other header would be misread, not read.
bool IsReadableHeader(const std::uint8_t* dib) {
  return ReadUint32(dib + 0) == static_cast<std::uint32_t>(kDibHeaderBytes) && ReadInt32(dib + 4) > 0 &&
         ReadUint16(dib + 12) == 1 && ReadUint16(dib + 14) == 1 && ReadUint32(dib + 16) == kBiRgb &&
         ReadUint32(dib + 32) == 2;
}

// Locked for the lifetime of the object; GlobalUnlock on every way out.
class LockedBlock {
 public:
  explicit LockedBlock(HGLOBAL handle)
      : handle_(handle), bytes_(static_cast<const std::uint8_t*>(GlobalLock(handle))) {}
  ~LockedBlock() {
    if (bytes_ != nullptr) GlobalUnlock(handle_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  const std::uint8_t* bytes() const { return bytes_; }

 private:
  HGLOBAL handle_;
  const std::uint8_t* bytes_;
};

}  // namespace

PageBitmap* PageFromDib(HGLOBAL dib) {
  LockedBlock block(dib);
  const std::uint8_t* dibBytes = block.bytes();
  if (dibBytes == nullptr) return nullptr;
  const std::uint64_t blockSize = GlobalSize(dib);
  if (blockSize < static_cast<std::uint64_t>(kDibPixelOffset)) return nullptr;
  if (!IsReadableHeader(dibBytes)) return nullptr;

  const std::int64_t width = ReadInt32(dibBytes + 4);
  const std::int64_t signedHeight = ReadInt32(dibBytes + 8);
  const std::int64_t height = std::llabs(signedHeight);
  if (height == 0) return nullptr;
  // The page's fields are int32: a biHeight of INT32_MIN has a magnitude none can hold.
  constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
  if (height > kMaxInt32) return nullptr;
  const std::int64_t stride = PageStride(width);
  if (height > kMaxInt32 / stride) return nullptr;
  const std::int64_t byteCount = height * stride;
  if (blockSize - kDibPixelOffset < static_cast<std::uint64_t>(byteCount)) return nullptr;

  auto* page = EngineNew<PageBitmap>();
  if (page == nullptr) return nullptr;
  page->pixels = static_cast<std::uint8_t*>(EngineAllocForOverwrite(static_cast<std::size_t>(byteCount)));
  if (page->pixels == nullptr) {
    EngineFree(page);
    return nullptr;
  }
  page->height = static_cast<std::int32_t>(height);
  page->width = static_cast<std::int32_t>(width);
  page->stride = static_cast<std::int32_t>(stride);
  page->polarity = (dibBytes[40] == 0 && dibBytes[41] == 0 && dibBytes[42] == 0) ? 1 : 0;
  page->rowOrder = 0;
  page->byteCount = static_cast<std::int32_t>(byteCount);
  page->firstRow = page->pixels;

  const std::uint8_t* source = dibBytes + kDibPixelOffset;
  if (signedHeight > 0) {
    std::memcpy(page->pixels, source, static_cast<std::size_t>(byteCount));
  } else {
    // A top-down DIB stores its top scan line first; the page is kept bottom-up so
    // that the result, written bottom-up, shows the same picture.
    for (std::int64_t row = 0; row < height; ++row) {
      std::memcpy(page->pixels + (height - 1 - row) * stride, source + row * stride, static_cast<std::size_t>(stride));
    }
  }
  return page;
}

HGLOBAL DibFromPage(const PageBitmap& page) {
  const std::size_t pixelBytes = static_cast<std::size_t>(page.height) * static_cast<std::size_t>(page.stride);
  // The block is allocated zero-filled as callers of the exports know it to be; every
  // byte is written below all the same, so nothing depends on the fill.
  HGLOBAL handle = EngineGlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kDibPixelOffset + pixelBytes);
  if (handle == nullptr) return nullptr;
  auto* dib = static_cast<std::uint8_t*>(GlobalLock(handle));
  if (dib == nullptr) {
    GlobalFree(handle);
    return nullptr;
  }
  WriteUint32(dib + 0, kDibHeaderBytes);
  WriteUint32(dib + 4, static_cast<std::uint32_t>(page.width));
  WriteUint32(dib + 8, static_cast<std::uint32_t>(page.height));
  WriteUint16(dib + 12, 1);
  WriteUint16(dib + 14, 1);
  WriteUint32(dib + 16, 0);
  WriteUint32(dib + 20, static_cast<std::uint32_t>(pixelBytes));
  WriteUint32(dib + 24, 0);
  WriteUint32(dib + 28, 0);
  WriteUint32(dib + 32, 2);
  WriteUint32(dib + 36, 2);
  const std::uint8_t palette[8] = {255, 255, 255, 0, 0, 0, 0, 0};  // entry 0 white, entry 1 black
  std::memcpy(dib + kDibHeaderBytes, palette, sizeof palette);
  std::memcpy(dib + kDibPixelOffset, page.firstRow, pixelBytes);
  GlobalUnlock(handle);
  return handle;
}

}  // namespace pelorin
