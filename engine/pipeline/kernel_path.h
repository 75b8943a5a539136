// Which instruction set the engine's vector kernels use. Every kernel has a portable
// path that any processor runs; on x86 an SSE2 path (the baseline of x86-64, and of
// the 32-bit DLL, which is built with -msse2) does the same work sixteen bytes at a
// time, and kernels where it measurably pays have an AVX2 path, taken only when the
// processor reports AVX2 at run time, and some an AVX2 path with the Galois-field
// byte instructions (GFNI), whose affine step mirrors and shifts the bits of 32 bytes
// at once. Every path gives the same bits; tests run each available one against a
// per-pixel model.
#pragma once

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
// Kernels compile their AVX2 path with the target attribute, so the rest of the
// library still runs on a processor without it.
#define PELORIN_HAVE_AVX2_PATH 1
#define PELORIN_TARGET_AVX2 __attribute__((target("avx2")))
#define PELORIN_TARGET_AVX2_GFNI __attribute__((target("avx2,gfni")))
#endif

namespace pelorin {

enum class KernelPath {
  kPortable,  // plain C++, eight bytes per step where a kernel can
  kSse2,      // 128-bit SSE2
  kAvx2,      // 256-bit AVX2, where a kernel has it; elsewhere the SSE2 path
  kAvx2Gfni,  // AVX2 with GFNI, where a kernel has it; elsewhere the AVX2 path
};

// True for the paths that take a kernel's AVX2 path where it has no GFNI one.
inline bool TakesAvx2(KernelPath path) { return path == KernelPath::kAvx2 || path == KernelPath::kAvx2Gfni; }

// True when this build and this processor can run `path`.
bool KernelPathAvailable(KernelPath path);

// The fastest available path; what the engine's stages use.
KernelPath BestKernelPath();

}  // namespace pelorin
