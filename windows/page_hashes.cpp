// Runs the generated form pages through the engine and prints one line per page:
// its number and size, PL_Run's status, the number of black pixels before and after,
// and a 64-bit FNV-1a hash of the whole result DIB. The Windows DLL and the Linux
// library must print the same lines.
//
// Usage: pelorin_page_hashes [count]   (default: the usual set of form pages)
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "form_pages.h"
#include "pelorin.h"

namespace {

std::uint64_t Fnv1a(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (std::size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001B3ull;
  }
  return hash;
}

std::int32_t ReadInt32(const std::uint8_t* at) {
  std::int32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Black pixels of a bottom-up 1-bit DIB, reading its palette entry 0 for the polarity.
long CountBlack(const std::uint8_t* dib) {
  const std::int32_t width = ReadInt32(dib + 4);
  const std::int32_t height = ReadInt32(dib + 8);
  const std::int32_t stride = (width + 31) / 32 * 4;
  const bool zeroIsBlack = dib[40] == 0 && dib[41] == 0 && dib[42] == 0;
  long count = 0;
  for (std::int32_t row = 0; row < height; ++row) {
    const std::uint8_t* bits = dib + 48 + static_cast<std::size_t>(row) * stride;
    for (std::int32_t x = 0; x < width; ++x) {
      const bool set = (bits[x / 8] & (0x80 >> (x % 8))) != 0;
      count += set != zeroIsBlack ? 1 : 0;
    }
  }
  return count;
}

HGLOBAL CopyToGlobal(const std::vector<std::uint8_t>& bytes) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (handle == nullptr) return nullptr;
  void* block = GlobalLock(handle);
  if (block == nullptr) {
    GlobalFree(handle);
    return nullptr;
  }
  std::memcpy(block, bytes.data(), bytes.size());
  GlobalUnlock(handle);
  return handle;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : pelorin::formpages::kFormPageCount;
  int failures = 0;
  for (int index = 0; index < count; ++index) {
    const std::vector<std::uint8_t> page = pelorin::formpages::FormPageDib(index);
    HGLOBAL input = CopyToGlobal(page);
    EngineContext* context = PL_Init();
    if (input == nullptr || context == nullptr) {
      std::fprintf(stderr, "page %d: no memory\n", index);
      return 1;
    }
    const std::int32_t status = PL_Run(context, input, nullptr);
    HGLOBAL result = PL_GetRemoveRakeImage(context);
    std::printf("page %2d %dx%d status %" PRId32, index, ReadInt32(&page[4]), ReadInt32(&page[8]), status);
    if (result != nullptr) {
      const auto* dib = static_cast<const std::uint8_t*>(GlobalLock(result));
      const std::size_t bytes = 48 + static_cast<std::size_t>(ReadInt32(dib + 20));
      std::printf(" black %ld -> %ld hash %016" PRIx64, CountBlack(page.data()), CountBlack(dib), Fnv1a(dib, bytes));
      GlobalUnlock(result);
      PL_DestroyRemoveRakeImage(result);
    } else {
      ++failures;
    }
    std::printf("\n");
    PL_Done(context);
    GlobalFree(input);
  }
  return failures == 0 ? 0 : 1;
}
