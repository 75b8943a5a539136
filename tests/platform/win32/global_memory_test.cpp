/*
 * Follows movable memory blocks from GlobalAlloc through locking and unlocking to GlobalFree,
 * including stale, null and empty handles. The tests that check for leaks take the live handle
 * count first and compare against it, so blocks held elsewhere do not matter.
 */
#include "win32/global_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(GlobalMemory, ZeroInitialisedBlockLocksAndFrees) {
  const std::size_t before = GlobalLiveHandleCount();
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GlobalSize(handle), 64u);
  EXPECT_EQ(GlobalLiveHandleCount(), before + 1);

  auto* bytes = static_cast<std::uint8_t*>(GlobalLock(handle));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], 0);
  // Locks nest: the second lock returns the same address and raises the count to 2, so two unlocks
  // are needed to reach zero.
  EXPECT_EQ(GlobalLock(handle), bytes);
  EXPECT_NE(GlobalUnlock(handle), 0) << "still locked once";
  EXPECT_EQ(GlobalUnlock(handle), 0) << "lock count back at zero";
  EXPECT_EQ(GlobalUnlock(handle), 0) << "unlocking an unlocked block";

  EXPECT_EQ(GlobalFree(handle), nullptr);
  EXPECT_EQ(GlobalLiveHandleCount(), before);
}

TEST(GlobalMemory, StaleAndNullHandlesAreRefused) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(GlobalFree(handle), nullptr);

  EXPECT_EQ(GlobalLock(handle), nullptr);
  EXPECT_EQ(GlobalSize(handle), 0u);
  EXPECT_EQ(GlobalFree(handle), handle) << "a second free fails and hands the handle back";

  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_EQ(GlobalUnlock(nullptr), 0);
}

TEST(GlobalMemory, LockedBlockCanBeFreed) {
  const std::size_t before = GlobalLiveHandleCount();
  HGLOBAL handle = GlobalAlloc(GHND, 16);
  ASSERT_NE(GlobalLock(handle), nullptr);
  // The outstanding lock does not hold the block back, and the live count drops as usual.
  EXPECT_EQ(GlobalFree(handle), nullptr);
  EXPECT_EQ(GlobalLiveHandleCount(), before);
}

TEST(GlobalMemory, EmptyBlockHasAHandleButNoAddress) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GlobalSize(handle), 0u);
  // A null address therefore does not prove a bad handle; the empty block still has to be freed.
  EXPECT_EQ(GlobalLock(handle), nullptr);
  EXPECT_EQ(GlobalFree(handle), nullptr);
}

}  // namespace
