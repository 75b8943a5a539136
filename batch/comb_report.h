// The comb report: for every input, where the engine found combs on each page, as one
// JSON object. This is the one place that writes it; the schema is in the README.
//
//   {"version": 2, "file": "scan.png", "pages": [{"page": 1, "width": 2480,
//    "height": 3508, "dpi": [300, 300], "dpi_source": "file", "combs": [{"x0": ...,
//    "teeth": [...], "cells": [...], "lid": null}]}]}
//
// "dpi" is the resolution the page was cleaned at (null for an axis, or in place of
// the pair, that is unknown) and "dpi_source" where it came from (resolution_words.h).
//
// An input that failed has "error": "reason" in place of "pages". The file's name and
// the reason are written byte for byte as name_text.h's JsonString writes them. Coordinates are
// the input's own pixels (origin at the top-left pixel, x right, y down, inclusive).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pelorin/pelorin.hpp"
#include "scan/page_resolution.h"

namespace pelorin::batch {

inline constexpr int kCombReportVersion = 2;

// What the report says of one page.
struct PageCombs {
  std::int32_t width = 0;
  std::int32_t height = 0;
  scan::PageResolution resolution;  // the one the page was cleaned at
  std::vector<pelorin::Comb> combs;
};

// The report object of `file` whose pages, in order, are `pages` (page numbers
// count from 1), on one line without a line break.
std::string CombReportOfPages(const std::string& file, std::span<const PageCombs> pages);

// The report object of `file` that could not be cleaned, for `error`.
std::string CombReportOfFailure(const std::string& file, const std::string& error);

}  // namespace pelorin::batch
