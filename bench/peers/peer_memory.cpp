// peer_memory: the peak memory that one page-to-page run of one tool takes, in a
// process of its own so that no other tool's memory is counted.
//
//   peer_memory TOOL DPI     TOOL: Pelorin, Leptonica or OpenCV
//
// Prints one line: the tool, the dpi, the heap peak in bytes, the growth of the
// resident set's high-water mark in KiB, and the heap bytes still in use once the
// tool is gone (what the engine keeps between runs). Each run is the first one of a
// fresh tool, so the working images a tool keeps between pages are counted.
//
// Two methods (the page is generated before either):
//   - heap peak: every malloc-family function of the process is replaced here by a
//     wrapper that forwards to the C library's own entry points and keeps the bytes
//     in use (as malloc_usable_size reports them) and their peak; C++ new, the
//     global-memory stand-in, Leptonica and OpenCV all allocate through malloc. The
//     figure is the peak over two runs, each with a fresh tool, less the bytes in
//     use before the first.
//   - resident high-water mark: VmHWM of /proc/self/status after the second run,
//     less VmRSS before it, the mark having been reset to the current size by
//     writing 5 to /proc/self/clear_refs. It counts the pages actually touched.
#include <leptonica/allheaders.h>
#include <malloc.h>
#include <opencv2/core.hpp>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formgen/form_page.h"
#include "peers/tools.h"

extern "C" {
void* __libc_malloc(size_t bytes);
void* __libc_calloc(size_t count, size_t bytes);
void* __libc_realloc(void* block, size_t bytes);
void* __libc_memalign(size_t alignment, size_t bytes);
void __libc_free(void* block);
}

namespace {

std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};

void* Counted(void* block) {
  if (block == nullptr) return nullptr;
  const long long now = inUse += static_cast<long long>(malloc_usable_size(block));
  long long seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return block;
}

void Uncount(void* block) {
  if (block != nullptr) inUse -= static_cast<long long>(malloc_usable_size(block));
}

long StatusKiB(const char* field) {
  FILE* file = std::fopen("/proc/self/status", "r");
  if (file == nullptr) return -1;
  char line[256];
  long value = -1;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') value = std::strtol(line + length + 1, nullptr, 10);
  }
  std::fclose(file);
  return value;
}

bool ResetHighWaterMark() {
  FILE* file = std::fopen("/proc/self/clear_refs", "w");
  if (file == nullptr) return false;
  const bool written = std::fputs("5", file) >= 0;
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" {
void* malloc(size_t bytes) { return Counted(__libc_malloc(bytes)); }
void* calloc(size_t count, size_t bytes) { return Counted(__libc_calloc(count, bytes)); }
void* realloc(void* block, size_t bytes) {
  Uncount(block);
  void* moved = __libc_realloc(block, bytes);
  // A failed realloc leaves the old block in place.
  if (moved == nullptr && block != nullptr && bytes != 0) return Counted(block), nullptr;
  return Counted(moved);
}
void free(void* block) {
  Uncount(block);
  __libc_free(block);
}
void* memalign(size_t alignment, size_t bytes) { return Counted(__libc_memalign(alignment, bytes)); }
void* aligned_alloc(size_t alignment, size_t bytes) { return Counted(__libc_memalign(alignment, bytes)); }
int posix_memalign(void** out, size_t alignment, size_t bytes) {
  void* block = Counted(__libc_memalign(alignment, bytes));
  if (block == nullptr) return ENOMEM;
  *out = block;
  return 0;
}
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: peer_memory Pelorin|Leptonica|OpenCV DPI\n");
    return 2;
  }
  const std::string name = argv[1];
  const std::int32_t dpi = std::atoi(argv[2]);
  cv::setNumThreads(1);

  pelorin::formgen::PageOptions options;
  options.dpi = dpi;
  const pelorin::formgen::BitPage page = pelorin::formgen::GenerateFormPage(options).page;
  // The tool as a fresh ToolSet holds it: its working images are made in the measured
  // run, so that they count.
  const auto findTool = [&name](const pelorin::bench::ToolSet& set) -> const pelorin::bench::Tool* {
    for (const auto& candidate : set.tools())
      if (candidate.name == name) return &candidate;
    return nullptr;
  };
  if (page.empty() || findTool(pelorin::bench::ToolSet(dpi)) == nullptr) {
    std::fprintf(stderr, "peer_memory: unknown tool or dpi\n");
    return 2;
  }
  // The heap is counted from before a first run with a tool set of its own: memory
  // that a tool keeps after a run (Pelorin's spare blocks and run state) counts
  // once, whichever run touches it.
  const long long before = inUse.load();
  peak = before;
  {
    const pelorin::bench::ToolSet warmUp(dpi);
    findTool(warmUp)->run(page);
  }

  // The resident high-water mark is taken around the second run only, so that the
  // first touch of the libraries' code and tables is not counted.
  const long rssBefore = StatusKiB("VmRSS");
  const bool hwmReset = ResetHighWaterMark();
  {
    const pelorin::bench::ToolSet set(dpi);
    const pelorin::formgen::BitPage result = findTool(set)->run(page);
  }
  const long long heapPeak = peak.load() - before;
  const long long heapKept = inUse.load() - before;
  const long hwmGrowth = hwmReset ? StatusKiB("VmHWM") - rssBefore : -1;
  std::printf("%s %d %lld %ld %lld\n", name.c_str(), dpi, heapPeak, hwmGrowth, heapKept);
  return 0;
}
