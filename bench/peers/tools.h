// The three rake removers side by side, each as a function from a 1-bit page to the
// cleaned page, in the order every table and picture shows them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formgen/bit_page.h"
#include "peers/leptonica_peer.h"
#include "peers/morphology_recipe.h"
#include "peers/opencv_peer.h"
#include "peers/pelorin_peer.h"

namespace pelorin::bench {

struct Tool {
  std::string name;
  std::function<formgen::BitPage(const formgen::BitPage&)> run;
};

// The tools for pages of one resolution: the peers use the recipe's sizes for it.
class ToolSet {
 public:
  explicit ToolSet(std::int32_t dpi, MorphologySizes at300 = kBestAt300);
  const std::vector<Tool>& tools() const { return tools_; }

 private:
  PelorinPeer pelorin_;
  LeptonicaPeer leptonica_;
  OpenCvPeer opencv_;
  std::vector<Tool> tools_;
};

}  // namespace pelorin::bench
