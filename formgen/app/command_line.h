// The options of the formgen program and their parsing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formgen/form_page.h"
#include "formgen/scan_page.h"

namespace pelorin::formgen {

struct CommandLine {
  PageOptions page;
  bool help = false;
  // One page: the page file and, when given, its mask files.
  std::string out;
  std::string rakeMask;
  std::string inkMask;
  // A batch: `count` pages with seeds seed, seed + 1, ... written into outDir.
  std::int32_t count = 0;
  std::string outDir;
  bool masks = false;
  std::string format = "png";
  // The scan style: pages drawn at 300 dpi and scanned at scanDpi (0: not a scan).
  std::int32_t scanDpi = 0;
  bool colourJpeg = false;  // every scan in colour, as tagged JPEG
  bool pens = false;        // pen looks (DrawPenLook) in place of the scan looks
  std::optional<PrintColour> faint;  // faint looks (DrawFaintLook) printed in this colour
  // The screen-render style: pages drawn at 300 dpi and rendered at renderDpi (0: not
  // a render), tagged with it unless `untagged`.
  std::int32_t renderDpi = 0;
  bool untagged = false;
};

// The usage text printed by --help and after a usage error.
std::string UsageText();

// Parses the arguments after the program name. Returns true and fills *line, or
// false with a one-line reason in *error. Options take their value as the next
// argument or after '='.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine* line, std::string* error);

}  // namespace pelorin::formgen
