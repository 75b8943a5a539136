#include "lines/cell_row.h"

#include <algorithm>
#include <cstring>

#include "pipeline/bit_count_table.h"
#include "pipeline/bit_mirror_table.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(PELORIN_HAVE_AVX2_PATH) && defined(__SSE2__)
#include <immintrin.h>
#endif

namespace pelorin {
namespace {

// The cell byte of page bytes j .. j + count - 1 (count at most 8).
std::uint8_t CellByte(const std::uint8_t* page, std::int32_t j, std::int32_t count, std::int32_t threshold) {
  std::uint8_t cells = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    if (BitCountTable[page[j + k]] >= threshold) cells = static_cast<std::uint8_t>(cells | (0x80u >> k));
  }
  return cells;
}

// Page bytes from j (a multiple of 8) to the end, then the cells past the page.
void BuildCellRowPortable(const std::uint8_t* page, std::int32_t pageBytes, std::int32_t threshold, std::uint8_t* cells,
                          std::int32_t cellBytes, std::int32_t j) {
  for (; j + 8 <= pageBytes; j += 8) {
    // Most of a page is paper: eight white bytes make a white cell byte, whatever
    // the threshold, with one test.
    std::uint64_t word;
    std::memcpy(&word, page + j, sizeof word);
    cells[j / 8] = word == 0 ? std::uint8_t{0} : CellByte(page, j, 8, threshold);
  }
  if (j < pageBytes) {
    cells[j / 8] = CellByte(page, j, pageBytes - j, threshold);
    j += 8;
  }
  for (std::int32_t c = j / 8; c < cellBytes; ++c) cells[c] = 0;
}

#if defined(__SSE2__)
// Sixteen page bytes per step; returns the first page byte it left.
std::int32_t BuildCellRowSse2(const std::uint8_t* page, std::int32_t pageBytes, std::int32_t threshold,
                              std::uint8_t* cells, std::int32_t j) {
  const __m128i fewest = _mm_set1_epi8(static_cast<char>(threshold - 1));
  const __m128i m1 = _mm_set1_epi8(0x55);
  const __m128i m2 = _mm_set1_epi8(0x33);
  const __m128i m4 = _mm_set1_epi8(0x0F);
  for (; j + 16 <= pageBytes; j += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(page + j));
    // Set bits per byte; the 16-bit shifts carry bits into a neighbouring byte only
    // where the masks drop them.
    __m128i count = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi16(v, 1), m1));
    count = _mm_add_epi8(_mm_and_si128(count, m2), _mm_and_si128(_mm_srli_epi16(count, 2), m2));
    count = _mm_and_si128(_mm_add_epi8(count, _mm_srli_epi16(count, 4)), m4);
    // Bit k of the mask is page byte j + k; a cell byte holds its first byte in bit 7.
    const auto black = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(count, fewest)));
    cells[j / 8] = BitMirrorTable[black & 0xFF];
    cells[j / 8 + 1] = BitMirrorTable[black >> 8];
  }
  return j;
}
#endif

#if defined(PELORIN_HAVE_AVX2_PATH) && defined(__SSE2__)
// Thirty-two page bytes per step, set bits counted a nibble at a time by table;
// returns the first page byte it left.
PELORIN_TARGET_AVX2 std::int32_t BuildCellRowAvx2(const std::uint8_t* page, std::int32_t pageBytes,
                                                  std::int32_t threshold, std::uint8_t* cells, std::int32_t j) {
  const __m256i nibbleCounts = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                                0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i fewest = _mm256_set1_epi8(static_cast<char>(threshold - 1));
  // Each group of eight compare bytes reversed, so that the movemask puts a group's
  // first page byte in bit 7 of its mask byte, as a cell byte holds it.
  const __m256i reverseGroups = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,  //
                                                 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  // At the threshold of 8 (the default) a black cell is a byte of 255: one compare.
  const bool solidOnly = threshold == 8;
  const __m256i solid = _mm256_set1_epi8(-1);
  const auto step = [&](std::int32_t first) PELORIN_TARGET_AVX2 {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(page + first));
    __m256i enough;
    if (solidOnly) {
      enough = _mm256_cmpeq_epi8(v, solid);
    } else {
      const __m256i count =
          _mm256_add_epi8(_mm256_shuffle_epi8(nibbleCounts, _mm256_and_si256(v, nibble)),
                          _mm256_shuffle_epi8(nibbleCounts, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
      enough = _mm256_cmpgt_epi8(count, fewest);
    }
    const __m256i black = _mm256_shuffle_epi8(enough, reverseGroups);
    const auto cellBytes = static_cast<std::uint32_t>(_mm256_movemask_epi8(black));
    // Cell byte b is bits 8b .. 8b + 7 of the mask.
    for (std::int32_t b = 0; b < 4; ++b) cells[first / 8 + b] = static_cast<std::uint8_t>(cellBytes >> (8 * b));
  };
  for (; j + 32 <= pageBytes; j += 32) step(j);
  // The row's last bytes as one more step ending at its last byte, over cell bytes
  // already written with the same values, where that step starts at a cell byte.
  if (j < pageBytes && pageBytes >= 32 && pageBytes % 8 == 0) {
    step(pageBytes - 32);
    j = pageBytes;
  }
  return j;
}
#endif

}  // namespace

void BuildCellRow(const std::uint8_t* page, std::int32_t pageBytes, std::int32_t threshold, std::uint8_t* cells,
                  std::int32_t cellBytes, KernelPath path) {
  // Above 8 no byte is black; the clamp keeps the vector paths' signed byte compare
  // meaningful for any threshold.
  threshold = std::clamp(threshold, 1, 9);
  std::int32_t j = 0;
#if defined(PELORIN_HAVE_AVX2_PATH) && defined(__SSE2__)
  if (TakesAvx2(path)) j = BuildCellRowAvx2(page, pageBytes, threshold, cells, j);
#endif
#if defined(__SSE2__)
  if (path != KernelPath::kPortable) j = BuildCellRowSse2(page, pageBytes, threshold, cells, j);
#else
  (void)path;
#endif
  BuildCellRowPortable(page, pageBytes, threshold, cells, cellBytes, j);
}

}  // namespace pelorin
