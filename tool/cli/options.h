// The command line of `pelorin`: what the user asked for, parsed and checked for the
// mistakes that need nothing but the arguments to find.
//
//   pelorin [options] [INPUT...]
//
// Parsing never touches the file system; what depends on files (whether --diff names a
// folder, whether an output exists) is decided when the batch is planned.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/file_format.h"
#include "scan/clean_scan.h"

namespace pelorin::cli {

struct Options {
  std::vector<std::string> inputs;        // in the order given; empty: the bundled sample
  std::optional<std::string> outputFile;  // -o: the cleaned image of the one input
  std::optional<std::string> outputDir;   // -d: folder for the cleaned images
  std::optional<FileFormat> format;       // -f: format of the cleaned images
  std::optional<std::string> diff;        // --diff: overlay file or folder
  std::optional<scan::GivenResolution> dpi;  // --dpi: resolution of every input page
  scan::Threshold threshold = scan::Threshold::kAdaptive;  // --threshold
  bool keepTones = false;                 // --keep-tones: write the input's own tones
  int jobs = 0;                           // -j: worker processes; 0 means one per core
  bool quiet = false;                     // -q
  bool force = false;                     // --force: replace existing outputs
  bool help = false;                      // -h, --help
  bool version = false;                   // -V, --version
};

// Largest -j accepted; the batch never starts more workers than it has pages.
inline constexpr int kMaxJobs = 1024;
// Range of each --dpi value.
inline constexpr int kMinDpi = 1;
inline constexpr int kMaxDpi = 10000;

// Either options or the text of a usage error (one line, no program name).
struct ParsedCommandLine {
  Options options;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Parses the arguments that follow the program name. Options may come before, between
// or after inputs; "--" ends the options. Short options take their value attached
// (-j2) or as the next argument (-j 2); long ones as --jobs=2 or --jobs 2; flags may be
// grouped (-q -j2 as -qj2). The last of a repeated option wins. Errors: an unknown
// option, a missing value, a -j that is not a whole number from 1 to kMaxJobs, a -f
// that is not tif, tiff, png, bmp or pbm, -o together with -d, and -o with more than
// one input, a --dpi that is not N or XxY (X horizontal, Y vertical) of whole numbers
// from kMinDpi to kMaxDpi, and a --threshold other than adaptive or nearest. --help and --version are reported as flags, whatever else is given.
ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments);

// The short usage text printed with a usage error, ending in a newline.
std::string UsageText();

// The full --help text, ending in a newline.
std::string HelpText();

}  // namespace pelorin::cli
