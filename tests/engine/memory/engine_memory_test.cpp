// Every block the allocation seam hands out, also right after blocks of page size were
// released, must be zero-filled over all the bytes asked for (unless asked for to be
// overwritten), aligned as malloc aligns, and counted as live exactly while the
// engine holds it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "memory/engine_memory.h"

namespace pelorin {
namespace {

bool AllZero(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k)
    if (bytes[k] != 0) return false;
  return true;
}

TEST(EngineMemoryTest, BlocksHandedOutAgainAreZeroFilledAndCounted) {
  struct Case {
    const char* name;
    std::size_t first;   // bytes of the block written over and released
    std::size_t second;  // bytes asked for next
  };
  const Case cases[] = {
      {"same page size", 4'400'000, 4'400'000},
      {"a little smaller", 4'400'000, 4'000'000},
      {"much smaller", 4'400'000, 600'000},
      {"larger", 600'000, 4'400'000},
      {"small blocks", 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long live = testing::LiveAllocationCount();
    auto* first = static_cast<std::uint8_t*>(EngineAlloc(c.first));
    ASSERT_NE(first, nullptr);
    std::memset(first, 0xFF, c.first);
    EngineFree(first);
    EXPECT_EQ(testing::LiveAllocationCount(), live);

    auto* second = static_cast<std::uint8_t*>(EngineAlloc(c.second));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % 16, 0u);
    EXPECT_EQ(testing::LiveAllocationCount(), live + 1);
    EXPECT_TRUE(AllZero(second, c.second));
    EngineFree(second);
    EXPECT_EQ(testing::LiveAllocationCount(), live);
  }
}

TEST(EngineMemoryTest, BlocksForOverwriteAreCountedAndCanFail) {
  const long live = testing::LiveAllocationCount();
  void* block = EngineAllocForOverwrite(4'400'000);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
  EXPECT_EQ(testing::LiveAllocationCount(), live + 1);
  EngineFree(block);
  EXPECT_EQ(testing::LiveAllocationCount(), live);
  testing::FailAllocationAfter(1);
  EXPECT_EQ(EngineAllocForOverwrite(100), nullptr);
  EXPECT_EQ(testing::LiveAllocationCount(), live);
}

TEST(EngineMemoryTest, AFailedAllocationLeavesTheNextOneWhole) {
  void* block = EngineAlloc(4'400'000);
  EngineFree(block);
  testing::FailAllocationAfter(1);
  EXPECT_EQ(EngineAlloc(4'400'000), nullptr);
  auto* next = static_cast<std::uint8_t*>(EngineAlloc(4'400'000));
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(AllZero(next, 4'400'000));
  EngineFree(next);
}

#if defined(__SANITIZE_ADDRESS__)
// A block handed out right after a larger one was released must still report a write
// past the bytes asked for.
TEST(EngineMemoryDeathTest, WritePastAReusedBlockIsReported) {
  void* block = EngineAlloc(4'400'000);
  EngineFree(block);
  auto* reused = static_cast<volatile std::uint8_t*>(EngineAlloc(4'000'000));
  ASSERT_NE(reused, nullptr);
  EXPECT_DEATH(reused[4'000'000] = 1, "AddressSanitizer");
  EngineFree(const_cast<std::uint8_t*>(reused));
}
#endif

}  // namespace
}  // namespace pelorin
