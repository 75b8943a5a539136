// Every page of the regression corpus (page_corpus.h) must come out of PL_Run with
// the hash stored in page_hashes.txt, the engine's reference result for that page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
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

TEST(PageHashes, StoredFileListsTheCorpus) {
  const std::map<std::string, std::string> stored = StoredLines();
  const std::vector<CorpusPage> pages = CorpusPages();
  ASSERT_EQ(stored.size(), pages.size()) << "page_hashes.txt does not list the corpus";
  for (const CorpusPage& page : pages) {
    const std::string key = KeyOf(FormatHashLine(page, PageHashes{}));
    EXPECT_TRUE(stored.contains(key)) << "no stored hash for " << key;
  }
}

// The corpus runs in shards of consecutive pages, so that the test runner can spread
// it over the cores; each shard holds one of the A4 pages.
constexpr std::size_t kShards = 10;

class PageHashesShard : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PageHashesShard, EveryPageComesOutAsStored) {
  const std::map<std::string, std::string> stored = StoredLines();
  const std::vector<CorpusPage> pages = CorpusPages();
  const std::size_t shardSize = (pages.size() + kShards - 1) / kShards;
  const std::size_t end = std::min(pages.size(), (GetParam() + 1) * shardSize);
  for (std::size_t k = GetParam() * shardSize; k < end; ++k) {
    const std::string now = FormatHashLine(pages[k], HashRun(pages[k]));
    const auto found = stored.find(KeyOf(now));
    ASSERT_NE(found, stored.end()) << "no stored hash for " << KeyOf(now);
    ASSERT_EQ(InputHashOf(now), InputHashOf(found->second))
        << "the generator no longer makes the same page, so its stored result does not apply; build "
           "write_page_hashes with an engine whose results are trusted and store its output";
    EXPECT_EQ(now, found->second) << "PL_Run changed its output";
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, PageHashesShard, ::testing::Range(std::size_t{0}, kShards));

}  // namespace
}  // namespace pelorin::regression
