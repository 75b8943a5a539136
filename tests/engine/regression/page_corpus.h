// The regression corpus: 200 generated form pages of every style, on several paper
// sizes, and the hash of what PL_Run makes of each. The stored hashes are the
// engine's reference results; the test that reads them proves that a change to the
// engine leaves every output bit as it was.
//
// One line per page in the hash file: style, paper, dpi, seed, the FNV-1a 64 hash of
// the generated page's bytes (so that a changed generator is told apart from a
// changed engine), the PL_Run status and the FNV-1a 64 hash of the whole result DIB
// (header, palette and pixels), hashes in hexadecimal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formgen/dib_handoff.h"
#include "formgen/form_page.h"
#include "formgen/page_style.h"
#include "pelorin.h"

namespace pelorin::regression {

struct CorpusPage {
  formgen::PageStyle style;
  std::string_view paper;
  std::int32_t dpi;
  std::uint64_t seed;
};

// Most pages are small (200 dpi, where most of the combs' teeth still rise more than
// the 10 rows a rake needs) so that the check stays quick, also under the
// sanitizers; every twentieth is an A4 page at 300 dpi, the size the engine meets
// in use.
inline std::vector<CorpusPage> CorpusPages() {
  constexpr std::string_view kPapers[] = {"a5", "a4", "letter", "legal"};
  std::vector<CorpusPage> pages;
  for (std::int32_t i = 0; i < 200; ++i) {
    const formgen::PageStyle style = formgen::kOpenCombStyles[static_cast<std::size_t>(i) % formgen::kOpenCombStyles.size()];
    const bool large = i % 20 == 19;
    pages.push_back({style, large ? "a4" : kPapers[(i / 5) % 4], large ? 300 : 200, 7000u + static_cast<std::uint64_t>(i)});
  }
  return pages;
}

inline std::uint64_t Fnv1a64(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t k = 0; k < count; ++k) {
    hash ^= bytes[k];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

struct PageHashes {
  std::uint64_t input = 0;
  std::int32_t status = -100;
  std::uint64_t output = 0;
  friend bool operator==(const PageHashes&, const PageHashes&) = default;
};

// Generates the page, runs it through the exported interface and hashes both ends.
inline PageHashes HashRun(const CorpusPage& page) {
  formgen::PageOptions options;
  options.style = page.style;
  options.paper = *formgen::PaperFromName(page.paper);
  options.dpi = page.dpi;
  options.seed = page.seed;
  const formgen::GeneratedPage generated = formgen::GenerateFormPage(options);
  PageHashes hashes;
  hashes.input = Fnv1a64(generated.page.bytes().data(), generated.page.bytes().size());

  HGLOBAL dib = formgen::MakePackedDib(generated.page, page.dpi);
  EngineContext* context = PL_Init();
  hashes.status = PL_Run(context, dib, nullptr);
  if (HGLOBAL result = PL_GetRemoveRakeImage(context); result != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(result));
    hashes.output = Fnv1a64(bytes, GlobalSize(result));
    GlobalUnlock(result);
    PL_DestroyRemoveRakeImage(result);
  }
  PL_Done(context);
  GlobalFree(dib);
  return hashes;
}

inline std::string FormatHashLine(const CorpusPage& page, const PageHashes& hashes) {
  char line[160];
  std::snprintf(line, sizeof line, "%s %s %d %llu %016llx %d %016llx", std::string(formgen::StyleName(page.style)).c_str(),
                std::string(page.paper).c_str(), page.dpi, static_cast<unsigned long long>(page.seed),
                static_cast<unsigned long long>(hashes.input), hashes.status, static_cast<unsigned long long>(hashes.output));
  return line;
}

}  // namespace pelorin::regression
