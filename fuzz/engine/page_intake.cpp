// Feeds arbitrary bytes to the engine as a packed DIB: the bytes are copied into a
// global block of exactly their size and taken through the whole export cycle. Any
// status other than 0, 1 or 2, a page accepted with a header other than the one the
// intake reads, a result that does not match the status, a change to the caller's
// block, or a block or handle left behind stops the fuzzer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "memory/engine_memory.h"
#include "pelorin.h"
#include "pipeline/engine_state.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::uint32_t Field(const std::uint8_t* data, std::size_t offset, std::size_t size) {
  std::uint32_t value = 0;
  std::memcpy(&value, data + offset, size);
  return value;
}

// biSize 40, a positive biWidth, one plane, 1 bit, BI_RGB, two palette entries.
bool IsReadableHeader(const std::uint8_t* data, std::size_t size) {
  return size >= 48 && Field(data, 0, 4) == 40 && static_cast<std::int32_t>(Field(data, 4, 4)) > 0 &&
         Field(data, 12, 2) == 1 && Field(data, 14, 2) == 1 && Field(data, 16, 4) == 0 && Field(data, 32, 4) == 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t liveHandles = GlobalLiveHandleCount();
  const long liveBlocks = pelorin::testing::LiveAllocationCount();

  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, size);
  Require(dib != nullptr);
  if (size > 0) {
    std::memcpy(GlobalLock(dib), data, size);
    GlobalUnlock(dib);
  }

  EngineContext* context = PL_Init();
  Require(context != nullptr);
  const std::int32_t status = PL_Run(context, dib, nullptr);
  Require(status == 0 || status == 1 || status == 2);
  Require(status == 2 || IsReadableHeader(data, size));
  HGLOBAL result = PL_GetRemoveRakeImage(context);
  Require((result != nullptr) == (status == 0));
  if (result != nullptr) {
    Require(PL_GetRemoveRakeImage(context) == result);
    Require(GlobalSize(result) >= 48 && GlobalSize(result) <= size);
    Require(PL_DestroyRemoveRakeImage(result) == nullptr);
  }
  PL_Done(context);

  if (size > 0) {
    Require(std::memcmp(GlobalLock(dib), data, size) == 0);
    GlobalUnlock(dib);
  }
  Require(GlobalFree(dib) == nullptr);

  // The last run's lines, maps and rakes stay in the engine until the next run.
  pelorin::ClearEngineState();
  Require(GlobalLiveHandleCount() == liveHandles);
  Require(pelorin::testing::LiveAllocationCount() == liveBlocks);
  return 0;
}
