// Which instruction set the engine's vector kernels use. Every kernel has a portable
// path that any processor runs; on x86 an SSE2 path (the baseline of x86-64, and of
// the 32-bit DLL, which is built with -msse2) does the same work sixteen bytes at a
// time. Every path gives the same bits; tests run each one against a per-pixel model.
#pragma once

namespace pelorin {

enum class KernelPath {
  kPortable,  // plain C++, eight bytes per step where a kernel can
  kSse2,      // 128-bit SSE2
};

// True when this build and this processor can run `path`.
bool KernelPathAvailable(KernelPath path);

// The fastest available path; what the engine's stages use.
KernelPath BestKernelPath();

}  // namespace pelorin
