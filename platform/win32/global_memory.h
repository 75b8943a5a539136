// Win32 global memory: the movable memory blocks that carry packed DIBs between
// the viewer (or the command-line tool) and the engine.
//
// On Windows this header is just <windows.h>. Elsewhere it declares a stand-in with
// the same names and the same observable behaviour:
//   - GlobalAlloc(flags, bytes) returns a handle, or null when memory is short.
//     GMEM_ZEROINIT zero-fills the block; GMEM_MOVEABLE is accepted (blocks never move).
//     A request of 0 bytes gives a valid handle to an empty block.
//   - GlobalLock(handle) returns the block's address and raises its lock count; it
//     returns null for a null, unknown or already freed handle, and for an empty block.
//   - GlobalUnlock(handle) lowers the lock count; it returns non-zero while the block
//     stays locked and 0 once the count reaches 0 (or for a handle that is not locked).
//   - GlobalFree(handle) releases the block, locked or not, and returns null; for an
//     unknown or already freed handle it releases nothing and returns the handle.
//     A null handle releases nothing and returns null.
//   - GlobalSize(handle) returns the block's size in bytes, or 0 for an unknown handle.
// Every handle is checked against a table of live blocks, so a stale or forged handle
// is refused instead of dereferenced.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else

#include <cstddef>

#if defined(PELORIN_WIN32_BUILDING)
#define PELORIN_WIN32_API __attribute__((visibility("default")))
#else
#define PELORIN_WIN32_API
#endif

struct GlobalMemoryBlock;
using HGLOBAL = GlobalMemoryBlock*;
using UINT = unsigned int;
using BOOL = int;
using SIZE_T = std::size_t;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

extern "C" {
PELORIN_WIN32_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
PELORIN_WIN32_API void* GlobalLock(HGLOBAL handle);
PELORIN_WIN32_API BOOL GlobalUnlock(HGLOBAL handle);
PELORIN_WIN32_API HGLOBAL GlobalFree(HGLOBAL handle);
PELORIN_WIN32_API SIZE_T GlobalSize(HGLOBAL handle);

// Number of blocks allocated and not yet freed in this process: tests use it to
// prove that a component hands back every handle it made.
PELORIN_WIN32_API std::size_t GlobalLiveHandleCount();
}

#endif
