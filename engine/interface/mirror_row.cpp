#include "interface/mirror_row.h"

#include <array>
#include <bit>
#include <cstring>

#include "pipeline/bit_mirror_table.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(PELORIN_HAVE_AVX2_PATH) && defined(__SSE2__)
#include <immintrin.h>
#endif

namespace pelorin {
namespace {

// Mirrors each byte of a word in place (bit 7 exchanged with bit 0, and so on), eight
// bytes in three mask-and-shift steps instead of eight table lookups.
std::uint64_t MirrorEachByte(std::uint64_t word) {
  word = ((word >> 1) & 0x5555555555555555ull) | ((word & 0x5555555555555555ull) << 1);
  word = ((word >> 2) & 0x3333333333333333ull) | ((word & 0x3333333333333333ull) << 2);
  word = ((word >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((word & 0x0F0F0F0F0F0F0F0Full) << 4);
  return word;
}

// Eight bytes read with the first one most significant, as the row's bits run.
std::uint64_t LoadBigEndian(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// Stores eight bytes, byte j of the row taken from bits 8j .. 8j + 7 of `word`.
void StoreLittleEndian(std::uint8_t* bytes, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, sizeof word);
}

// Destination bytes k .. n - 1, n = usedBytes and e = tailBits.
//
// Eight destination bytes at a time: destination bytes k .. k + 7 are the source
// bytes that end at byte n - 1 - k, taken as one big-endian word (shifted left by e,
// with the top e bits of the byte after them shifted in), read from its least
// significant byte up with every byte mirrored. The bytes that are left, fewer than
// eight, take the byte-at-a-time rule.
//
// Every source byte is XORed with `flip` as it is read, before any shift, so that the
// bits shifted in from outside the row stay 0 whatever `flip` is.
void MirrorRowPortable(const std::uint8_t* from, std::uint8_t* to, std::int32_t n, std::int32_t e, std::uint8_t flip,
                       std::int32_t k) {
  const std::uint64_t flipWord = 0x0101010101010101ull * flip;
  const auto at = [from, flip](std::int32_t i) { return static_cast<unsigned>(from[i] ^ flip); };
  if (e == 0) {
    for (; k + 8 <= n; k += 8) StoreLittleEndian(to + k, MirrorEachByte(LoadBigEndian(from + n - 8 - k) ^ flipWord));
    for (; k < n; ++k) to[k] = BitMirrorTable[at(n - 1 - k)];
    return;
  }
  for (; k + 9 <= n; k += 8) {
    const std::uint64_t shifted = ((LoadBigEndian(from + n - 9 - k) ^ flipWord) << e) | (at(n - 1 - k) >> (8 - e));
    StoreLittleEndian(to + k, MirrorEachByte(shifted));
  }
  for (; k < n - 1; ++k) {
    const unsigned combined = (at(n - 2 - k) << e) | (at(n - 1 - k) >> (8 - e));
    to[k] = BitMirrorTable[combined & 0xFF];
  }
  to[n - 1] = BitMirrorTable[at(0) >> (8 - e)];
}

#if defined(__SSE2__)
// The sixteen bytes in reverse order, each mirrored.
__m128i ReverseAndMirror(__m128i v) {
  v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
  v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
  // Shifts run over 16-bit lanes; each mask keeps only bits that stayed in their byte.
  const __m128i m1 = _mm_set1_epi8(0x55);
  const __m128i m2 = _mm_set1_epi8(0x33);
  const __m128i m4 = _mm_set1_epi8(0x0F);
  v = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 1), m1), _mm_slli_epi16(_mm_and_si128(v, m1), 1));
  v = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 2), m2), _mm_slli_epi16(_mm_and_si128(v, m2), 2));
  v = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(v, 4), m4), _mm_slli_epi16(_mm_and_si128(v, m4), 4));
  return v;
}

// Sixteen destination bytes per step from destination byte k on, by the rule of
// MirrorRowPortable; returns the first destination byte it left for the portable rule.
std::int32_t MirrorRowSse2(const std::uint8_t* from, std::uint8_t* to, std::int32_t n, std::int32_t e,
                           std::uint8_t flip, std::int32_t k) {
  const __m128i flipBytes = _mm_set1_epi8(static_cast<char>(flip));
  const auto load = [flipBytes](const std::uint8_t* at) {
    return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), flipBytes);
  };
  if (e == 0) {
    for (; k + 16 <= n; k += 16) {
      const __m128i source = load(from + n - 16 - k);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), ReverseAndMirror(source));
    }
    // The last bytes as one more step ending at byte n - 1 (see MirrorRowAvx2).
    if (k < n && n >= 16) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), ReverseAndMirror(load(from)));
      k = n;
    }
    return k;
  }
  // Byte i of the combined row is (source byte i << e) | (source byte i + 1 >> 8 - e).
  const __m128i highCount = _mm_cvtsi32_si128(e);
  const __m128i lowCount = _mm_cvtsi32_si128(8 - e);
  const __m128i highMask = _mm_set1_epi8(static_cast<char>(0xFF << e));
  const __m128i lowMask = _mm_set1_epi8(static_cast<char>(0xFF >> (8 - e)));
  for (; k + 17 <= n; k += 16) {
    const std::uint8_t* first = from + n - 17 - k;
    const __m128i left = load(first);
    const __m128i right = load(first + 1);
    const __m128i combined = _mm_or_si128(_mm_and_si128(_mm_sll_epi16(left, highCount), highMask),
                                          _mm_and_si128(_mm_srl_epi16(right, lowCount), lowMask));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), ReverseAndMirror(combined));
  }
  return k;
}
#endif

#if defined(PELORIN_HAVE_AVX2_PATH) && defined(__SSE2__)
// Byte tables for the AVX2 path, each repeated for both 128-bit halves, since a byte
// shuffle looks up within its own half.
template <typename Entry>
constexpr std::array<std::uint8_t, 32> HalvesTable(Entry entry) {
  std::array<std::uint8_t, 32> table{};
  for (int i = 0; i < 32; ++i) table[i] = static_cast<std::uint8_t>(entry(i % 16));
  return table;
}
constexpr auto kReverseHalf = HalvesTable([](int i) { return 15 - i; });
// A byte mirrored is its low nibble mirrored into the high one and its high nibble
// mirrored into the low one.
constexpr auto kLowNibbleMirrored = HalvesTable([](int i) { return BitMirrorTable[i]; });
constexpr auto kHighNibbleMirrored = HalvesTable([](int i) { return BitMirrorTable[i << 4]; });

PELORIN_TARGET_AVX2 __m256i LoadTable(const std::array<std::uint8_t, 32>& table) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.data()));
}

// The thirty-two bytes in reverse order, each mirrored.
PELORIN_TARGET_AVX2 __m256i ReverseAndMirror32(__m256i v) {
  v = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, LoadTable(kReverseHalf)), _MM_SHUFFLE(1, 0, 3, 2));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i low = _mm256_and_si256(v, nibble);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
  return _mm256_or_si256(_mm256_shuffle_epi8(LoadTable(kLowNibbleMirrored), low),
                         _mm256_shuffle_epi8(LoadTable(kHighNibbleMirrored), high));
}

// Thirty-two destination bytes per step, by the rule of MirrorRowPortable; returns the
// first destination byte it left for the narrower paths.
PELORIN_TARGET_AVX2 std::int32_t MirrorRowAvx2(const std::uint8_t* from, std::uint8_t* to, std::int32_t n,
                                               std::int32_t e, std::uint8_t flip) {
  const __m256i flipBytes = _mm256_set1_epi8(static_cast<char>(flip));
  const auto load = [flipBytes](const std::uint8_t* at) PELORIN_TARGET_AVX2 {
    return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), flipBytes);
  };
  std::int32_t k = 0;
  if (e == 0) {
    for (; k + 32 <= n; k += 32) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k), ReverseAndMirror32(load(from + n - 32 - k)));
    }
    // The last bytes as one more step ending at byte n - 1, over bytes already
    // written with the same values: `from` and `to` are different rows.
    if (k < n && n >= 32) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + n - 32), ReverseAndMirror32(load(from)));
      k = n;
    }
    return k;
  }
  const __m128i highCount = _mm_cvtsi32_si128(e);
  const __m128i lowCount = _mm_cvtsi32_si128(8 - e);
  const __m256i highMask = _mm256_set1_epi8(static_cast<char>(0xFF << e));
  const __m256i lowMask = _mm256_set1_epi8(static_cast<char>(0xFF >> (8 - e)));
  const auto step = [&](std::int32_t at) PELORIN_TARGET_AVX2 {
    const std::uint8_t* first = from + n - 33 - at;
    const __m256i combined = _mm256_or_si256(_mm256_and_si256(_mm256_sll_epi16(load(first), highCount), highMask),
                                             _mm256_and_si256(_mm256_srl_epi16(load(first + 1), lowCount), lowMask));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at), ReverseAndMirror32(combined));
  };
  for (; k + 33 <= n; k += 32) step(k);
  // All but the last byte as one more step ending at byte n - 2 (see the GFNI path).
  if (k < n - 1 && n >= 33) {
    step(n - 33);
    k = n - 1;
  }
  return k;
}

// The matrix of the Galois-field affine step for the byte map that gives output bit i
// the input bit `source(i)`, or 0 where that lies outside the byte: byte 7 - i of the
// matrix selects the input bits of output bit i (bit 0 the least significant).
template <typename Source>
constexpr std::uint64_t ByteMatrix(Source source) {
  std::uint64_t matrix = 0;
  for (int i = 0; i < 8; ++i) {
    const int from = source(i);
    if (from >= 0 && from < 8) matrix |= std::uint64_t{1} << (8 * (7 - i) + from);
  }
  return matrix;
}

constexpr std::uint64_t kMirrorMatrix = ByteMatrix([](int i) { return 7 - i; });

// For e = width % 8 from 1 to 7, destination byte k is mirror(source byte n - 1 - k)
// shifted left by 8 - e, OR mirror(source byte n - 2 - k) shifted right by e: one
// matrix for each of the two source bytes.
template <bool kOwnByte>
constexpr std::array<std::uint64_t, 8> ShiftedMirrorMatrices() {
  std::array<std::uint64_t, 8> matrices{};
  for (int e = 1; e < 8; ++e) {
    matrices[e] = kOwnByte ? ByteMatrix([e](int i) { return i >= 8 - e ? 15 - e - i : -1; })
                           : ByteMatrix([e](int i) { return i + e <= 7 ? 7 - i - e : -1; });
  }
  return matrices;
}
constexpr auto kOwnByteMatrices = ShiftedMirrorMatrices<true>();
constexpr auto kByteBeforeMatrices = ShiftedMirrorMatrices<false>();

PELORIN_TARGET_AVX2 __m256i ReverseBytes32(__m256i v) {
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, LoadTable(kReverseHalf)), _MM_SHUFFLE(1, 0, 3, 2));
}

PELORIN_TARGET_AVX2_GFNI __m256i AffineBytes(const std::uint8_t* at, std::uint64_t matrix) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return _mm256_gf2p8affine_epi64_epi8(bytes, _mm256_set1_epi64x(static_cast<long long>(matrix)), 0);
}

// Thirty-two destination bytes per step as MirrorRowAvx2 takes them, each byte
// mirrored (and for e != 0 shifted) by one affine step before the bytes are put in
// reverse order. Complementing commutes with both: the two shifted parts of a byte
// fill disjoint bits and together all eight, so the result is complemented once.
PELORIN_TARGET_AVX2_GFNI std::int32_t MirrorRowAvx2Gfni(const std::uint8_t* from, std::uint8_t* to, std::int32_t n,
                                                        std::int32_t e, std::uint8_t flip) {
  const __m256i flipBytes = _mm256_set1_epi8(static_cast<char>(flip));
  const auto store = [to, flipBytes](std::int32_t k, __m256i mirrored) PELORIN_TARGET_AVX2 {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k), _mm256_xor_si256(ReverseBytes32(mirrored), flipBytes));
  };
  std::int32_t k = 0;
  if (e == 0) {
    for (; k + 32 <= n; k += 32) store(k, AffineBytes(from + n - 32 - k, kMirrorMatrix));
    if (k < n && n >= 32) {
      store(n - 32, AffineBytes(from, kMirrorMatrix));
      k = n;
    }
    return k;
  }
  const std::uint64_t own = kOwnByteMatrices[static_cast<std::size_t>(e)];
  const std::uint64_t before = kByteBeforeMatrices[static_cast<std::size_t>(e)];
  const auto step = [&](std::int32_t at) PELORIN_TARGET_AVX2_GFNI {
    const std::uint8_t* first = from + n - 33 - at;
    store(at, _mm256_or_si256(AffineBytes(first, before), AffineBytes(first + 1, own)));
  };
  for (; k + 33 <= n; k += 32) step(k);
  // All but the last byte (which takes only the row's first e pixels) as one more
  // step ending at byte n - 2, over bytes already written with the same values:
  // `from` and `to` are different rows.
  if (k < n - 1 && n >= 33) {
    step(n - 33);
    k = n - 1;
  }
  return k;
}
#endif

}  // namespace

void MirrorRow(const std::uint8_t* from, std::uint8_t* to, std::int32_t usedBytes, std::int32_t tailBits,
               std::uint8_t flip, KernelPath path) {
  std::int32_t k = 0;
#if defined(PELORIN_HAVE_AVX2_PATH) && defined(__SSE2__)
  if (path == KernelPath::kAvx2Gfni) {
    k = MirrorRowAvx2Gfni(from, to, usedBytes, tailBits, flip);
  } else if (path == KernelPath::kAvx2) {
    k = MirrorRowAvx2(from, to, usedBytes, tailBits, flip);
  }
#endif
#if defined(__SSE2__)
  if (path != KernelPath::kPortable) k = MirrorRowSse2(from, to, usedBytes, tailBits, flip, k);
#else
  (void)path;
#endif
  MirrorRowPortable(from, to, usedBytes, tailBits, flip, k);
}

}  // namespace pelorin
