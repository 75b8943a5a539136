#include "src/clean_options.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pybind11/stl.h>

#include "cli/batch_plan.h"
#include "core/binding_errors.h"
#include "src/file_names.h"

namespace pelorin::python {
namespace {

namespace py = pybind11;

// How a row's value reaches the settings: as "--name=value" (text, or text or a whole
// number) or "--name" through the tool's parser, or read by a function of its own.
enum class Passing { ToolValue, ToolNumberOrValue, ToolFlag, Own };

struct OptionRow {
  std::string_view name;
  bool forArrays;  // taken by pelorin.clean
  bool forFiles;   // taken by pelorin.clean_file
  Passing passing;
  void (*read)(py::handle value, CleanSettings& settings);
};

// The package's Python layer turns every spelling of dpi (a number, "XxY", a pair) into
// a checked pair (across, down); this only guards against what it never passes.
void ReadDpi(py::handle value, CleanSettings& settings) {
  const auto [x, y] = py::cast<std::pair<double, double>>(value);
  if (!(x >= cli::kMinDpi && x <= cli::kMaxDpi && y >= cli::kMinDpi && y <= cli::kMaxDpi))
    throw OptionError("dpi must be from " + std::to_string(cli::kMinDpi) + " to " + std::to_string(cli::kMaxDpi) +
                      " dots per inch on each axis");
  settings.dpi = scan::GivenResolution{x, y};
}

// An array's dpi is its resolution; a file's is the tool's --dpi, over what the file
// says ("N" or "XxY").
constexpr OptionRow kOptionRows[] = {
    {"dpi", true, false, Passing::Own, ReadDpi},
    {"dpi", false, true, Passing::ToolNumberOrValue, nullptr},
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
        case Passing::ToolNumberOrValue: {
          const bool whole = py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value);
          toolArguments.push_back(ToolName(name) + "=" +
                                  (whole ? std::to_string(py::cast<long long>(value)) : ToolValue(name, value)));
          break;
        }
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
  settings.scan = cli::ScanOptionsOf(settings.tool);
  if (settings.dpi) settings.scan.resolution = settings.dpi;
  return settings;
}

}  // namespace pelorin::python
