#include "cli/options.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace pelorin::cli {
namespace {

enum class Key { Output, OutputDir, Format, Diff, Report, Dpi, Threshold, KeepTones, Exact, Partial, Jobs, Quiet, Force, Help, Version };

struct OptionSpec {
  char shortName;  // 0 when the option has only a long name
  std::string_view longName;
  Key key;
  bool takesValue;
};

constexpr OptionSpec kOptions[] = {
    {'o', "output", Key::Output, true},   {'d', "output-dir", Key::OutputDir, true},
    {'f', "format", Key::Format, true},   {0, "diff", Key::Diff, true},
    {0, "dpi", Key::Dpi, true},           {0, "threshold", Key::Threshold, true},
    {0, "keep-tones", Key::KeepTones, false}, {0, "exact", Key::Exact, false},
    {0, "partial", Key::Partial, false},
    {'j', "jobs", Key::Jobs, true},       {'q', "quiet", Key::Quiet, false},
    {0, "force", Key::Force, false},      {'h', "help", Key::Help, false},
    {'V', "version", Key::Version, false},
    {0, "report", Key::Report, true},
};

const OptionSpec* FindShort(char name) {
  for (const OptionSpec& entry : kOptions)
    if (entry.shortName != 0 && entry.shortName == name) return &entry;
  return nullptr;
}

const OptionSpec* FindLong(std::string_view name) {
  for (const OptionSpec& entry : kOptions)
    if (entry.longName == name) return &entry;
  return nullptr;
}

std::string DisplayName(const OptionSpec& entry) {
  return entry.shortName != 0 ? std::string("-") + entry.shortName : "--" + std::string(entry.longName);
}

// A whole number from `low` to `high` spelling all of `text`, or none.
std::optional<int> WholeNumber(std::string_view text, int low, int high) {
  int number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, number);
  if (text.empty() || status != std::errc() || stop != end || number < low || number > high) return std::nullopt;
  return number;
}

// "N" (both directions) or "XxY".
std::optional<Resolution> ParseResolution(std::string_view text) {
  const std::size_t by = text.find('x');
  const auto x = WholeNumber(text.substr(0, by), kMinDpi, kMaxDpi);
  const auto y = by == std::string_view::npos ? x : WholeNumber(text.substr(by + 1), kMinDpi, kMaxDpi);
  if (!x || !y) return std::nullopt;
  return Resolution{*x, *y};
}

// Stores one option; returns an error text or an empty string.
std::string Apply(const OptionSpec& entry, const std::string& value, Options& options) {
  switch (entry.key) {
    case Key::Output:
      options.outputFile = value;
      break;
    case Key::OutputDir:
      options.outputDir = value;
      break;
    case Key::Format: {
      const auto format = FormatForName(value);
      if (!format) return "unknown output format '" + value + "' (use " + FormatNames() + ")";
      options.format = format;
      break;
    }
    case Key::Diff:
      options.diff = value;
      break;
    case Key::Report:
      options.report = value;
      break;
    case Key::Dpi: {
      const auto dpi = ParseResolution(value);
      if (!dpi)
        return "--dpi needs a resolution N or XxY in dots per inch, each a whole number from " +
               std::to_string(kMinDpi) + " to " + std::to_string(kMaxDpi) + ", not '" + value + "'";
      options.dpi = dpi;
      break;
    }
    case Key::Threshold:
      if (value == "adaptive")
        options.threshold = scan::Threshold::kAdaptive;
      else if (value == "nearest")
        options.threshold = scan::Threshold::kNearest;
      else
        return "unknown --threshold '" + value + "' (use adaptive or nearest)";
      break;
    case Key::KeepTones:
      options.keepTones = true;
      break;
    case Key::Exact:
      options.exact = true;
      break;
    case Key::Partial:
      options.partial = true;
      break;
    case Key::Jobs: {
      const auto jobs = WholeNumber(value, 1, kMaxJobs);
      if (!jobs)
        return "-j needs a whole number of worker processes from 1 to " + std::to_string(kMaxJobs) + ", not '" +
               value + "'";
      options.jobs = *jobs;
      break;
    }
    case Key::Quiet:
      options.quiet = true;
      break;
    case Key::Force:
      options.force = true;
      break;
    case Key::Help:
      options.help = true;
      break;
    case Key::Version:
      options.version = true;
      break;
  }
  return {};
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments) {
  ParsedCommandLine parsed;
  Options& options = parsed.options;
  auto fail = [&parsed](std::string text) {
    if (parsed.error.empty()) parsed.error = std::move(text);
  };

  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      options.inputs.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument.starts_with("--")) {
      const std::string_view body = std::string_view(argument).substr(2);
      const std::size_t equals = body.find('=');
      const OptionSpec* entry = FindLong(body.substr(0, equals));
      if (entry == nullptr) {
        fail("unknown option '" + argument + "'");
        continue;
      }
      std::string value;
      if (equals != std::string_view::npos) {
        if (!entry->takesValue) {
          fail("--" + std::string(entry->longName) + " takes no value");
          continue;
        }
        value = std::string(body.substr(equals + 1));
      } else if (entry->takesValue) {
        if (i + 1 == arguments.size()) {
          fail("--" + std::string(entry->longName) + " needs a value");
          continue;
        }
        value = arguments[++i];
      }
      if (std::string error = Apply(*entry, value, options); !error.empty()) fail(std::move(error));
      continue;
    }
    for (std::size_t position = 1; position < argument.size(); ++position) {
      const OptionSpec* entry = FindShort(argument[position]);
      if (entry == nullptr) {
        fail(std::string("unknown option '-") + argument[position] + "'");
        break;
      }
      std::string value;
      if (entry->takesValue) {
        if (position + 1 < argument.size()) {
          value = argument.substr(position + 1);
        } else if (i + 1 < arguments.size()) {
          value = arguments[++i];
        } else {
          fail(DisplayName(*entry) + " needs a value");
          break;
        }
      }
      if (std::string error = Apply(*entry, value, options); !error.empty()) fail(std::move(error));
      if (entry->takesValue) break;
    }
  }

  if (options.help || options.version) {
    parsed.error.clear();
    return parsed;
  }
  if (!arguments.empty() && options.inputs.empty())
    fail("no INPUT was given (only 'pelorin' without any arguments cleans the bundled sample)");
  if (options.outputFile && options.outputDir) fail("-o and -d cannot be used together");
  if (options.outputFile && options.inputs.size() > 1)
    fail("-o names one output file, but " + std::to_string(options.inputs.size()) +
         " inputs were given (use -d DIR for several)");
  return parsed;
}

scan::ScanOptions ScanOptionsOf(const Options& options) {
  scan::ScanOptions scan;
  scan.threshold = options.threshold;
  scan.keepTones = options.keepTones;
  scan.exact = options.exact;
  if (options.dpi) scan.resolution = scan::GivenResolution{static_cast<double>(options.dpi->x),
                                                           static_cast<double>(options.dpi->y)};
  return scan;
}

std::string UsageText() {
  return "usage: pelorin [-q] [--force] [-j N] [-f tif|png|bmp|pbm|pdf] [-o FILE | -d DIR] [--diff FILE|DIR] "
         "[--report FILE|DIR|-]\n"
         "               [--dpi N|XxY] [--threshold adaptive|nearest] [--keep-tones] [--exact]\n"
         "               [--partial] INPUT...\n"
         "       pelorin                (cleans the bundled sample form)\n"
         "Try 'pelorin --help' for more information.\n";
}

std::string HelpText() {
  return "usage: pelorin [options] [INPUT...]\n"
         "\n"
         "Removes rakes (horizontal lines with evenly spaced teeth: the combs that divide\n"
         "form fields into character boxes) from page images, keeping the characters that\n"
         "cross them. Any image the imaging layer reads is accepted, and PDF. Every page\n"
         "of a multi-page TIFF or a PDF is cleaned and kept; a PDF's cleaned pages keep\n"
         "their page sizes and rotation.\n"
         "\n"
         "Scans: a page under 250 dpi on either axis is cleaned at 300 dpi on that axis and\n"
         "mapped back to its own pixels. The resolution comes from --dpi, else from the\n"
         "file (a tag under which the page would exceed 17 inches is ignored); a grey or\n"
         "colour page without one is estimated from its paper size or its text. A grey or\n"
         "colour page is turned to black and white by a local adaptive threshold. A 1-bit\n"
         "page at 250 dpi or more, or without a resolution, reaches the engine unchanged.\n"
         "\n"
         "After the engine, the lid of a row of closed boxes goes too, what is left of a\n"
         "comb (tooth stubs, specks, pieces of its line) goes with it, and a comb that\n"
         "cannot be removed whole is kept whole; --exact leaves the engine's result alone.\n"
         "\n"
         "By default each INPUT's cleaned image is written beside it as NAME-clean.EXT, in\n"
         "the input's own format when that can hold a 1-bit page (TIFF, PNG, BMP, PBM, PDF) and\n"
         "as PNG otherwise (with --keep-tones: when it can hold the input's tones, which\n"
         "adds JPEG). When a format holds one page per file, page 1 keeps the plain name\n"
         "and later pages get -p2, -p3, ... before the extension.\n"
         "Run without any arguments, it cleans the bundled sample form and writes its\n"
         "cleaned page and its overlay into the current folder; options without an INPUT\n"
         "are a usage error.\n"
         "\n"
         "Only regular files are read: a folder, a device, a FIFO or a socket is refused\n"
         "at once.\n"
         "\n"
         "options:\n"
         "  -o, --output FILE      write the cleaned image of the single INPUT to FILE\n"
         "  -d, --output-dir DIR   write the cleaned images into DIR (created if missing)\n"
         "  -f, --format FORMAT    format of the cleaned images: tif (CCITT Group 4), png,\n"
         "                         bmp, pbm or pdf (Group 4 pages, all pages in one file)\n"
         "      --diff FILE|DIR    also write an overlay of every page: the input's own\n"
         "                         pixels with every removed pixel red (24-bit PNG,\n"
         "                         NAME-diff.png, in DIR; or FILE for a single INPUT, in\n"
         "                         the format its extension names: png, bmp, tif or ppm)\n"
         "      --report FILE|DIR|-\n"
         "                         also write where the combs were (JSON, see the README):\n"
         "                         NAME.json per input in DIR, FILE for a single INPUT, or\n"
         "                         one line per input on standard output for -\n"
         "      --dpi N|XxY        the resolution of every input, N dots per inch or X\n"
         "                         across and Y down (1 to 10000), instead of what the\n"
         "                         files say; Windows metafiles (WMF, EMF) and PDF pages\n"
         "                         that are not one scanned image are rendered at it\n"
         "                         (default 300)\n"
         "      --threshold METHOD adaptive (default): a local threshold on the page in grey;\n"
         "                         nearest: the nearer of black and white, as the viewer's\n"
         "                         \"Decrease Color Depth\" does\n"
         "      --keep-tones       write the input's own grey or colour pixels with only the\n"
         "                         removed pixels replaced by the paper around them\n"
         "      --exact            remove exactly what the rake engine removes, nothing\n"
         "                         more: a 1-bit page at 250 dpi or more comes back as the\n"
         "                         engine alone cleans it\n"
         "      --partial          clean the part that was decoded of a page whose data\n"
         "                         ends early or is corrupt, with a warning (without it\n"
         "                         such a page fails as truncated or corrupt)\n"
         "  -j, --jobs N           clean pages in N worker processes at once\n"
         "                         (default: one per processor core)\n"
         "      --force            replace existing output files (inputs are never replaced)\n"
         "  -q, --quiet            print nothing but errors\n"
         "  -h, --help             show this help and exit\n"
         "  -V, --version          show the version and exit\n"
         "\n"
         "Exit status: 0 when every input was cleaned, 1 when any failed, 2 for a usage\n"
         "error.\n";
}

}  // namespace pelorin::cli
