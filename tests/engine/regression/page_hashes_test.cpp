// Every page of the regression corpus (page_corpus.h) must come out of PL_Run with
// the hash stored in page_hashes.txt, the engine's reference result for that page.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "regression/page_corpus.h"

namespace pelorin::regression {
namespace {

// The page key of a hash line: style, paper, dpi and seed.
std::string KeyOf(const std::string& line) {
  std::istringstream fields(line);
  std::string style, paper, dpi, seed;
  fields >> style >> paper >> dpi >> seed;
  return style + " " + paper + " " + dpi + " " + seed;
}

std::map<std::string, std::string> StoredLines() {
  std::map<std::string, std::string> lines;
  std::ifstream file(PELORIN_PAGE_HASHES);
  for (std::string line; std::getline(file, line);) lines[KeyOf(line)] = line;
  return lines;
}

std::string InputHashOf(const std::string& line) {
  std::istringstream fields(line);
  std::string skip, input;
  fields >> skip >> skip >> skip >> skip >> input;
  return input;
}

TEST(PageHashes, EveryCorpusPageComesOutAsStored) {
  const std::map<std::string, std::string> stored = StoredLines();
  const std::vector<CorpusPage> pages = CorpusPages();
  ASSERT_EQ(stored.size(), pages.size()) << "page_hashes.txt does not list the corpus";
  for (const CorpusPage& page : pages) {
    const std::string now = FormatHashLine(page, HashRun(page));
    const auto found = stored.find(KeyOf(now));
    ASSERT_NE(found, stored.end()) << "no stored hash for " << KeyOf(now);
    ASSERT_EQ(InputHashOf(now), InputHashOf(found->second))
        << "the generator no longer makes the same page, so its stored result does not apply; build "
           "write_page_hashes with an engine whose results are trusted and store its output";
    EXPECT_EQ(now, found->second) << "PL_Run changed its output";
  }
}

}  // namespace
}  // namespace pelorin::regression
