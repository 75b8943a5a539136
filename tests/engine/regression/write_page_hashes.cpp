// write_page_hashes: prints the hash line of every page of the regression corpus
// (page_corpus.h). Run it with the engine whose outputs are to be kept, and store
// its output as tests/engine/regression/page_hashes.txt.
#include <cstdio>

#include "regression/page_corpus.h"

int main() {
  for (const auto& page : pelorin::regression::CorpusPages()) {
    std::printf("%s\n", pelorin::regression::FormatHashLine(page, pelorin::regression::HashRun(page)).c_str());
  }
  return 0;
}
