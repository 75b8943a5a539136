// What a batch is asked to do: its inputs, where the cleaned images, overlays and
// reports go, and how every page is cleaned. The tool's command line
// (tool/cli/options.h) and Python's keywords (python/src/clean_options.h) fill it from
// the option table's rows (options/option_table.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/file_format.h"
#include "options/option_table.h"
#include "pelorin/scan.hpp"

namespace pelorin::batch {

struct Options {
  std::vector<std::string> inputs;        // in the order given; empty (no arguments at all): the bundled sample
  std::optional<std::string> outputFile;  // -o: the cleaned image of the one input
  std::optional<std::string> outputDir;   // -d: folder for the cleaned images
  std::optional<FileFormat> format;       // -f: format of the cleaned images
  std::optional<std::string> diff;        // --diff: overlay file or folder
  std::optional<std::string> report;      // --report: comb report file, folder, or "-" for standard output
  // How every page is cleaned: --dpi (the resolution of every page, over what the files
  // say), --threshold, --keep-tones and --exact.
  ScanSettings scan;
  bool partial = false;                   // --partial: clean what was decoded of a page whose data breaks off
  int jobs = 0;                           // -j: worker processes; 0 means one per core
  bool quiet = false;                     // -q
  bool force = false;                     // --force: replace existing outputs
  bool help = false;                      // -h, --help
  bool version = false;                   // -V, --version
  // Who asked: messages name the options as this front end spells them.
  options::Front front = options::kTool;
};

// Stores `value` of `row` in `options`: a page option in `options.scan`, any other in
// its field. The tool's command line and Python's keywords both store through it, so
// an option's effect on a batch is written once.
void StoreOption(const options::OptionRow& row, const options::OptionValue& value, Options& options);

}  // namespace pelorin::batch
