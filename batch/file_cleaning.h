// Cleaning an image file the way the command-line tool does for one input: every page
// read through the imaging layer, cleaned through the scan front end, and the cleaned
// image written under the tool's output name through its safe writer and output guard.
#pragma once

#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/page_cleaning.h"

namespace pelorin::batch {

struct CleanedFile {
  std::vector<CleanedPage> pages;    // in page order
  std::vector<std::string> written;  // the files written, in the order written
  std::vector<std::string> warnings; // why pages kept with --partial are incomplete
};

// Cleans every page of `input`. `tool` holds the file and page options (-o, -d, -f,
// --force, --dpi, --threshold, --keep-tones) as the tool parsed them. Every page is cleaned and encoded before the first file is
// written, so a page that fails leaves no output. Throws FileError for an input that
// cannot be read or an output that may not or cannot be written, OptionError for
// options the tool would refuse, CleanError (with its code) for a page that cannot be
// cleaned, CleaningError for a page that cannot be encoded.
// Touches no Python object, so it runs without the GIL.
CleanedFile CleanFile(const std::string& input, const Options& tool);

// Where CleanFile would write the first page of `input`, after the same checks of the
// input and that output (nothing is read, created or written). Throws as CleanFile.
std::string PlanOutput(const std::string& input, const Options& tool);

}  // namespace pelorin::batch
