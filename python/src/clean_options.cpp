#include "src/clean_options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_plan.h"
#include "core/binding_errors.h"
#include "src/file_names.h"

namespace pelorin::python {
namespace {

namespace py = pybind11;

// How a row's value reaches the settings: as "--name=value" (text, or text or a whole
// number) or "--name" through the tool's parser, or read by a function of its own.
enum class Passing { ToolValue, ToolFlag, Own };

struct OptionRow {
  std::string_view name;
  bool forArrays;  // taken by pelorin.clean
  bool forFiles;   // taken by pelorin.clean_file
  Passing passing;
  void (*read)(py::handle value, CleanSettings& settings);
};

// A figure of dpi's text when all of the text is a number.
std::optional<double> Figure(std::string_view text) {
  double number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, number);
  if (text.empty() || status != std::errc() || stop != end) return std::nullopt;
  return number;
}

// dpi arrives as the text of the tool's --dpi, "N" or "XxY", however the caller spelled
// it (the package's Python layer spells numbers and pairs so). Files take whole figures
// only, as --dpi does; that is checked once the scope is known.
void ReadDpi(py::handle value, CleanSettings& settings) {
  const std::string text = py::isinstance<py::str>(value) ? py::cast<std::string>(value) : std::string();
  const std::size_t by = text.find('x');
  const auto x = Figure(std::string_view(text).substr(0, by));
  const auto y = by == std::string::npos ? x : Figure(std::string_view(text).substr(by + 1));
  if (!x || !y)
    throw OptionError("dpi must be a number of dots per inch, the text 'N' or 'XxY', or a pair (x, y), not " +
                      std::string(py::str(py::repr(value))));
  const auto inRange = [](double figure) { return figure >= cli::kMinDpi && figure <= cli::kMaxDpi; };
  if (!inRange(*x) || !inRange(*y))
    throw OptionError("dpi must be from " + std::to_string(cli::kMinDpi) + " to " + std::to_string(cli::kMaxDpi) +
                      " dots per inch on each axis, not '" + text + "'");
  settings.dpi = scan::GivenResolution{*x, *y};
  settings.dpiText = text;
}

constexpr OptionRow kOptionRows[] = {
    {"dpi", true, true, Passing::Own, ReadDpi},
    {"threshold", true, true, Passing::ToolValue, nullptr},
    {"keep_tones", true, true, Passing::ToolFlag, nullptr},
    {"exact", true, true, Passing::ToolFlag, nullptr},
    {"output", false, true, Passing::ToolValue, nullptr},
    {"output_dir", false, true, Passing::ToolValue, nullptr},
    {"format", false, true, Passing::ToolValue, nullptr},
    {"force", false, true, Passing::ToolFlag, nullptr},
    {"partial", false, true, Passing::ToolFlag, nullptr},
};

const OptionRow* FindRow(std::string_view name, OptionScope scope) {
  for (const OptionRow& row : kOptionRows)
    if (row.name == name && (scope == OptionScope::Array ? row.forArrays : row.forFiles)) return &row;
  return nullptr;
}

std::string ToolName(std::string_view name) {
  std::string dashed(name);
  for (char& c : dashed)
    if (c == '_') c = '-';
  return "--" + dashed;
}

// Values are text, and paths may also be bytes or os.PathLike; all of them reach the
// tool's parser as file names do, so that a name that is not UTF-8 keeps its bytes.
std::string ToolValue(std::string_view name, py::handle value) {
  if (py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value) || py::hasattr(value, "__fspath__")) {
    std::string text = FileNameBytes(value);
    if (std::string refusal = cli::NulRefusal(text); !refusal.empty()) throw OptionError(refusal);
    return text;
  }
  throw OptionError(std::string(name) + " must be text, not " +
                    std::string(py::str(value.get_type().attr("__name__"))));
}

}  // namespace

CleanSettings ReadCleanOptions(const py::dict& options, OptionScope scope) {
  CleanSettings settings;
  std::vector<std::string> toolArguments;
  for (const auto& [key, value] : options) {
    const std::string name = py::cast<std::string>(key);
    const OptionRow* row = FindRow(name, scope);
    if (row == nullptr) throw py::type_error("unknown option '" + name + "'");
    if (value.is_none()) continue;
    try {
      switch (row->passing) {
        case Passing::Own:
          row->read(value, settings);
          break;
        case Passing::ToolValue:
          toolArguments.push_back(ToolName(name) + "=" + ToolValue(name, value));
          break;
        case Passing::ToolFlag:
          if (py::cast<bool>(value)) toolArguments.push_back(ToolName(name));
          break;
      }
    } catch (const py::cast_error&) {
      throw OptionError("bad value for option '" + name + "'");
    }
  }
  // The tool's parser refuses options without an input, and the inputs here are the
  // caller's arguments, not the tool's: one stand-in input satisfies it and is dropped.
  toolArguments.insert(toolArguments.end(), {"--", "input"});
  cli::ParsedCommandLine parsed = cli::ParseCommandLine(toolArguments);
  if (!parsed.ok()) throw OptionError(parsed.error);
  settings.tool = std::move(parsed.options);
  settings.tool.inputs.clear();
  if (settings.dpi && scope == OptionScope::File) {
    const auto whole = [](double figure) { return figure == std::floor(figure); };
    if (!whole(settings.dpi->xdpi) || !whole(settings.dpi->ydpi))
      throw OptionError("dpi for a file must be whole dots per inch on each axis (as the tool's --dpi), not '" +
                        settings.dpiText + "'");
    settings.tool.dpi = cli::Resolution{static_cast<int>(settings.dpi->xdpi), static_cast<int>(settings.dpi->ydpi)};
  }
  settings.scan = cli::ScanOptionsOf(settings.tool);
  if (settings.dpi) settings.scan.resolution = settings.dpi;
  return settings;
}

}  // namespace pelorin::python
