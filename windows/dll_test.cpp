// Loads Pelorin.dll, binds its five exports by ordinal and runs the worked example
// page through them in real global memory. Checks: the ordinals and the names beside
// them, the result DIB (header and palette byte for byte, then every pixel), the
// statuses -1 (no context) and 2 (biClrUsed 0), that the input stays untouched, and
// that every global block the test made or received is released again.
//
// Usage: pelorin_dll_test [path of Pelorin.dll]
// Exit status 0 when every check holds.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pelorin.h"

namespace {

using InitFunction = decltype(&PL_Init);
using DoneFunction = decltype(&PL_Done);
using RunFunction = decltype(&PL_Run);
using GetResultFunction = decltype(&PL_GetRemoveRakeImage);
using DestroyResultFunction = decltype(&PL_DestroyRemoveRakeImage);

int failures = 0;

void Check(bool holds, const std::string& what) {
  if (!holds) {
    ++failures;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

// The exports, bound by ordinal.
struct Engine {
  InitFunction init = nullptr;
  DoneFunction done = nullptr;
  RunFunction run = nullptr;
  GetResultFunction getResult = nullptr;
  DestroyResultFunction destroyResult = nullptr;
};

FARPROC ByOrdinal(HMODULE module, WORD ordinal) { return GetProcAddress(module, MAKEINTRESOURCEA(ordinal)); }

// GetProcAddress's result as the export's own type; the cast goes through void (*)(),
// the type that stands for any function.
template <typename Function>
Function BindOrdinal(HMODULE module, WORD ordinal) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(ByOrdinal(module, ordinal)));
}

// Binds every export by its ordinal and checks that ordinal 4 is free and that each
// export's name, where tools show it, leads to the same function.
bool BindByOrdinal(HMODULE module, Engine& engine) {
  struct Export {
    WORD ordinal;
    const char* name;
  };
  const Export exports[] = {{1, "PL_Init"},
                            {2, "PL_Done"},
                            {3, "PL_Run"},
                            {5, "PL_GetRemoveRakeImage"},
                            {6, "PL_DestroyRemoveRakeImage"}};
  bool bound = true;
  for (const Export& entry : exports) {
    const FARPROC function = ByOrdinal(module, entry.ordinal);
    Check(function != nullptr, "ordinal " + std::to_string(entry.ordinal) + " is exported");
    Check(function == GetProcAddress(module, entry.name),
          std::string("the name beside ordinal ") + std::to_string(entry.ordinal) + " is " + entry.name);
    bound = bound && function != nullptr;
  }
  Check(ByOrdinal(module, 4) == nullptr, "ordinal 4 is not assigned");
  if (!bound) return false;
  engine.init = BindOrdinal<InitFunction>(module, 1);
  engine.done = BindOrdinal<DoneFunction>(module, 2);
  engine.run = BindOrdinal<RunFunction>(module, 3);
  engine.getResult = BindOrdinal<GetResultFunction>(module, 5);
  engine.destroyResult = BindOrdinal<DestroyResultFunction>(module, 6);
  return true;
}

// The global blocks this test allocates itself, counted so that the end can show
// that each was freed.
class TestBlocks {
 public:
  HGLOBAL Allocate(const std::vector<std::uint8_t>& bytes) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (handle == nullptr) return nullptr;
    ++allocated_;
    void* block = GlobalLock(handle);
    Check(block != nullptr, "a block of the test can be locked");
    if (block != nullptr) std::memcpy(block, bytes.data(), bytes.size());
    GlobalUnlock(handle);
    return handle;
  }

  void Free(HGLOBAL handle) {
    Check(GlobalFree(handle) == nullptr, "GlobalFree releases a block of the test");
    ++freed_;
  }

  long live() const { return allocated_ - freed_; }

 private:
  long allocated_ = 0;
  long freed_ = 0;
};

// The worked example, given as its WorkImage of 400 x 120 pixels: a band over rows
// 80 to 82 and columns 20 to 380, teeth two pixels wide at columns 30 and 31, 60 and
// 61, ... 360 and 361 over rows 60 to 79, and a stroke three pixels wide over columns
// 200 to 202 and rows 50 to 99. Only the stroke's 150 pixels survive the run.
constexpr std::int32_t kWidth = 400;
constexpr std::int32_t kHeight = 120;
constexpr std::int32_t kStride = (kWidth + 31) / 32 * 4;

bool IsStroke(std::int32_t row, std::int32_t x) { return row >= 50 && row <= 99 && x >= 200 && x <= 202; }

bool WorkImageIsBlack(std::int32_t row, std::int32_t x) {
  const bool band = row >= 80 && row <= 82 && x >= 20 && x <= 380;
  const bool tooth = row >= 60 && row <= 79 && x >= 30 && x <= 361 && x % 30 <= 1;
  return band || tooth || IsStroke(row, x);
}

// The engine turns the page by 180 degrees into its WorkImage, so the DIB's stored
// row r, column c is WorkImage row height - 1 - r, column width - 1 - c.
std::int32_t WorkRow(std::int32_t storedRow) { return kHeight - 1 - storedRow; }
std::int32_t WorkColumn(std::int32_t column) { return kWidth - 1 - column; }

void WriteUint32(std::uint8_t* at, std::uint32_t value) { std::memcpy(at, &value, sizeof value); }

// The worked example as a packed DIB, palette entry 0 white, entry 1 black.
std::vector<std::uint8_t> WorkedExampleDib() {
  std::vector<std::uint8_t> dib(48 + static_cast<std::size_t>(kStride) * kHeight, 0);
  WriteUint32(&dib[0], 40);
  WriteUint32(&dib[4], kWidth);
  WriteUint32(&dib[8], kHeight);
  dib[12] = 1;
  dib[14] = 1;
  WriteUint32(&dib[20], kStride * kHeight);
  WriteUint32(&dib[32], 2);
  dib[40] = dib[41] = dib[42] = 255;
  for (std::int32_t row = 0; row < kHeight; ++row)
    for (std::int32_t column = 0; column < kWidth; ++column)
      if (WorkImageIsBlack(WorkRow(row), WorkColumn(column)))
        dib[48 + row * kStride + column / 8] |= static_cast<std::uint8_t>(0x80 >> (column % 8));
  return dib;
}

void CheckResultDib(HGLOBAL result) {
  const auto* dib = static_cast<const std::uint8_t*>(GlobalLock(result));
  Check(dib != nullptr, "the result DIB can be locked");
  if (dib == nullptr) return;
  Check(GlobalSize(result) >= 48 + static_cast<SIZE_T>(kStride) * kHeight, "the result block holds the whole page");

  std::uint8_t header[48] = {};
  WriteUint32(header + 0, 40);
  WriteUint32(header + 4, kWidth);
  WriteUint32(header + 8, kHeight);
  header[12] = 1;
  header[14] = 1;
  WriteUint32(header + 20, kStride * kHeight);
  WriteUint32(header + 32, 2);
  WriteUint32(header + 36, 2);
  header[40] = header[41] = header[42] = 255;
  Check(std::memcmp(dib, header, sizeof header) == 0, "result header and palette, byte for byte");

  long strokeKept = 0;
  long otherBlack = 0;
  long paddingSet = 0;
  for (std::int32_t row = 0; row < kHeight; ++row) {
    const std::uint8_t* bits = dib + 48 + row * kStride;
    for (std::int32_t column = 0; column < kStride * 8; ++column) {
      if ((bits[column / 8] & (0x80 >> (column % 8))) == 0) continue;
      if (column >= kWidth) {
        ++paddingSet;
      } else if (IsStroke(WorkRow(row), WorkColumn(column))) {
        ++strokeKept;
      } else {
        ++otherBlack;
      }
    }
  }
  GlobalUnlock(result);

  Check(strokeKept == 150, "all 150 stroke pixels stay black (" + std::to_string(strokeKept) + ")");
  Check(paddingSet == 0, "bits right of the last pixel are 0");
  Check(otherBlack == 0, "nothing but the stroke stays black (" + std::to_string(otherBlack) + " more)");
}

void RunWorkedExample(const Engine& engine, TestBlocks& blocks) {
  const std::vector<std::uint8_t> page = WorkedExampleDib();
  HGLOBAL input = blocks.Allocate(page);
  EngineContext* context = engine.init();
  Check(input != nullptr && context != nullptr, "PL_Init gives a context");
  if (input == nullptr || context == nullptr) return;

  Check(engine.run(context, input, nullptr) == PL_OK, "PL_Run processes the worked example");
  HGLOBAL result = engine.getResult(context);
  Check(result != nullptr && result != input, "PL_GetRemoveRakeImage gives a new handle");
  Check(engine.getResult(context) == result, "PL_GetRemoveRakeImage gives the same handle again");

  const auto* after = static_cast<const std::uint8_t*>(GlobalLock(input));
  Check(after != nullptr && std::memcmp(after, page.data(), page.size()) == 0, "the input DIB is untouched");
  GlobalUnlock(input);

  if (result != nullptr) {
    CheckResultDib(result);
    Check(engine.destroyResult(result) == nullptr, "PL_DestroyRemoveRakeImage releases the result");
  }
  engine.done(context);
  blocks.Free(input);
}

void RunRefusals(const Engine& engine, TestBlocks& blocks) {
  std::vector<std::uint8_t> page = WorkedExampleDib();
  HGLOBAL input = blocks.Allocate(page);
  Check(engine.run(nullptr, input, nullptr) == PL_NO_CONTEXT, "PL_Run without a context gives -1");
  Check(engine.getResult(nullptr) == nullptr, "PL_GetRemoveRakeImage without a context gives none");
  engine.done(nullptr);

  WriteUint32(&page[32], 0);
  HGLOBAL clrUsedZero = blocks.Allocate(page);
  EngineContext* context = engine.init();
  Check(context != nullptr, "PL_Init gives a context");
  if (context != nullptr) {
    Check(engine.run(context, clrUsedZero, nullptr) == PL_REFUSED, "PL_Run refuses biClrUsed 0 with 2");
    Check(engine.getResult(context) == nullptr, "a refused run leaves no result");
    engine.done(context);
  }
  Check(engine.destroyResult(nullptr) == nullptr, "PL_DestroyRemoveRakeImage of null gives null");
  blocks.Free(clrUsedZero);
  blocks.Free(input);
}

}  // namespace

int main(int argc, char** argv) {
  const char* dllPath = argc > 1 ? argv[1] : "Pelorin.dll";

  HMODULE module = LoadLibraryA(dllPath);
  if (module == nullptr) {
    std::printf("FAILED: cannot load %s (error %lu)\n", dllPath, GetLastError());
    return 1;
  }
  Engine engine;
  if (BindByOrdinal(module, engine)) {
    TestBlocks blocks;
    RunWorkedExample(engine, blocks);
    RunRefusals(engine, blocks);
    Check(blocks.live() == 0, "every block of the test is freed");
  }
  FreeLibrary(module);

  std::printf("%s: %d failed checks\n", failures == 0 ? "PASSED" : "FAILED", failures);
  return failures == 0 ? 0 : 1;
}
