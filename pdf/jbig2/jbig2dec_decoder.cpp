/*
 * Decodes the JBIG2 data of a PDF image with jbig2dec, within a fixed memory limit. Shared
 * globals, if any, are read first by a context of their own, which the page's context then refers
 * to while it decodes. The finished page is copied into a 1-bit raster before the library's
 * objects are released. Both contexts use the allocator and the message store on the stack of
 * DecodeJbig2, so they have to be freed before it returns. RegisterJbig2decDecoder must have run
 * before image streams can reach this decoder.
 */
#include "pdf/jbig2/jbig2dec_decoder.h"
#include "pdf/jbig2_decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

extern "C" {
#include <jbig2.h>
}

namespace pelorin::pdf {
namespace {

// Live bytes the decoder may hold: a page of the largest pixel count at 1 bit, with
// room for its symbol dictionaries.
constexpr std::size_t kAllocationLimit = std::size_t{256} << 20;

// Each block carries its size in front, so that the live total can be kept.
struct BoundedAllocator {
  // Must stay the first member: the library hands back a pointer to it, which the functions below
  // cast to the whole struct.
  Jbig2Allocator base;
  // The sum of the sizes asked for, without the headers.
  std::size_t live = 0;
};

// As wide as the strictest alignment, so the pointer behind the header is aligned as malloc's own
// was.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(Jbig2Allocator* allocator, std::size_t size) {
  auto* self = reinterpret_cast<BoundedAllocator*>(allocator);
  // Written as a subtraction because `live` never exceeds the limit, while a sum could overflow.
  // With 200 MiB live, 56 MiB more is granted and 57 MiB is not.
  if (size > kAllocationLimit - self->live) return nullptr;
  auto* block = static_cast<std::uint8_t*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  self->live += size;
  return block + kHeader;
}

void Free(Jbig2Allocator* allocator, void* pointer) {
  if (pointer == nullptr) return;
  auto* self = reinterpret_cast<BoundedAllocator*>(allocator);
  auto* block = static_cast<std::uint8_t*>(pointer) - kHeader;
  std::size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  self->live -= size;
  std::free(block);
}

// Always moves to a fresh block, so the old and the new size count together for a moment: growing
// 150 MiB to 160 MiB fails. On failure the old block stays valid, as with realloc.
void* Reallocate(Jbig2Allocator* allocator, void* pointer, std::size_t size) {
  if (pointer == nullptr) return Allocate(allocator, size);
  auto* block = static_cast<std::uint8_t*>(pointer) - kHeader;
  std::size_t old = 0;
  std::memcpy(&old, block, sizeof old);
  void* fresh = Allocate(allocator, size);
  if (fresh == nullptr) return nullptr;
  std::memcpy(fresh, pointer, std::min(old, size));
  Free(allocator, pointer);
  return fresh;
}

struct Messages {
  std::string firstError;
};

void Collect(void* data, const char* message, Jbig2Severity severity, std::uint32_t) {
  auto* messages = static_cast<Messages*>(data);
  // Lesser messages are dropped, and a later fatal one does not replace the first.
  if (severity == JBIG2_SEVERITY_FATAL && messages->firstError.empty() && message != nullptr) messages->firstError = message;
}

imaging::DecodeResult DecodeJbig2(std::span<const std::uint8_t> data, std::span<const std::uint8_t> globals) {
  BoundedAllocator allocator{{Allocate, Free, Reallocate}};
  Messages messages;
  Jbig2GlobalCtx* globalContext = nullptr;
  if (!globals.empty()) {
    // The embedded option is for data without a JBIG2 file header, which is how a PDF holds it.
    Jbig2Ctx* reader = jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, nullptr, Collect, &messages);
    if (reader == nullptr) return {{}, "JBIG2: out of memory", false, imaging::ImageError::kOutOfMemory};
    if (jbig2_data_in(reader, globals.data(), globals.size()) < 0) {
      jbig2_ctx_free(reader);
      return {{}, "JBIG2: its globals cannot be read: " + messages.firstError};
    }
    // The global context takes over the reader, which must not be freed on its own from here on.
    globalContext = jbig2_make_global_ctx(reader);
  }
  Jbig2Ctx* context = jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, globalContext, Collect, &messages);
  const auto release = [&] {
    // The page's context goes first because it refers to the globals.
    if (context != nullptr) jbig2_ctx_free(context);
    if (globalContext != nullptr) jbig2_global_ctx_free(globalContext);
  };
  if (context == nullptr) {
    release();
    return {{}, "JBIG2: out of memory", false, imaging::ImageError::kOutOfMemory};
  }
  imaging::DecodeResult result;
  if (jbig2_data_in(context, data.data(), data.size()) < 0) {
    result.error = "JBIG2: " + (messages.firstError.empty() ? std::string("the data cannot be decoded") : messages.firstError);
    release();
    return result;
  }
  // Embedded data normally has no end-of-page segment, so the page is closed here; otherwise
  // jbig2_page_out might not return it.
  jbig2_complete_page(context);
  Jbig2Image* page = jbig2_page_out(context);
  // The size is the data's own, not the one the PDF declares, so it is checked before the cast to
  // signed and before the pixels are allocated.
  if (page == nullptr || page->width == 0 || page->height == 0 || page->width > imaging::kMaxDimension ||
      page->height > imaging::kMaxDimension) {
    result.error = "JBIG2: the data holds no page that can be decoded";
    if (page != nullptr) jbig2_release_page(context, page);
    release();
    return result;
  }
  imaging::Raster& image = result.image;
  image.width = static_cast<std::int32_t>(page->width);
  image.height = static_cast<std::int32_t>(page->height);
  image.bpp = 1;
  // Bit 1 is black in JBIG2.
  image.palette = {{255, 255, 255, 0}, {0, 0, 0, 0}};
  image.pixels.assign(static_cast<std::size_t>(image.stride() * image.height), 0);
  const std::size_t rowBytes = (page->width + 7) / 8;
  // Clears the padding after the last pixel: a width of 13 gives 0xF8, which keeps five bits.
  const auto lastMask = static_cast<std::uint8_t>(0xFF << ((8 - page->width % 8) % 8));
  for (std::int32_t y = 0; y < image.height; ++y) {
    // The library's rows and the raster's may have different strides, so only the bytes that hold
    // pixels are copied.
    std::memcpy(image.row(y), page->data + static_cast<std::size_t>(y) * page->stride, rowBytes);
    image.row(y)[rowBytes - 1] &= lastMask;
  }
  jbig2_release_page(context, page);
  release();
  return result;
}

}  // namespace

void RegisterJbig2decDecoder() { RegisterJbig2Decoder(DecodeJbig2); }

}  // namespace pelorin::pdf
