/*
 * Makes each output path from the input's folder or a given one, the input's stem, a suffix and an
 * extension. ExtensionDot alone decides where a name ends and its extension starts, so stems,
 * extensions and page numbers agree on odd names.
 */
#include "batch/output_naming.h"

#include <filesystem>

namespace pelorin::batch {
namespace {

// Offset of the full stop that starts the extension of the last component, or npos.
std::size_t ExtensionDot(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  // The middle test covers two cases: in ".profile" the stop is the name's first character, and in
  // "a.b/scan" the stop at 1 lies before the name, which starts at 4. The last test turns down
  // "notes.", whose extension would be empty.
  if (dot == std::string::npos || dot <= nameStart || dot + 1 == path.size()) return std::string::npos;
  return dot;
}

std::string FolderFor(const std::string& input, const std::string& folder) {
  // A bare "scan.tif" has an empty parent path; Joined then returns the name alone, which is
  // relative to the current folder.
  return folder.empty() ? std::filesystem::path(input).parent_path().string() : folder;
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::string FileExtension(const std::string& path) {
  const std::size_t dot = ExtensionDot(path);
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string FileStem(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = ExtensionDot(path);
  // Without an extension the name runs to the end of the path, so "notes." keeps its stop in the
  // stem.
  const std::size_t nameEnd = dot == std::string::npos ? path.size() : dot;
  return path.substr(nameStart, nameEnd - nameStart);
}

OutputTarget CleanedTargetFor(const std::string& input, const std::string& folder,
                              const std::optional<FileFormat>& format, unsigned kinds) {
  OutputTarget target;
  std::string extension;
  // Used only to pick the standard extension: whatever `kinds` allows beyond 1-bit pages counts as
  // colour, so the portable formats get "ppm" rather than "pbm".
  const int bpp = kinds == imaging::kOneBitPages ? 1 : 24;
  if (format) {
    target.format = *format;
    extension = StandardExtension(*format, bpp);
  } else if (const std::string own = FileExtension(input); const auto ownFormat = FormatForExtension(own, kinds)) {
    target.format = *ownFormat;
    // An extension that is kept is copied as the input spells it, capitals included.
    extension = ExtensionHolds(*ownFormat, own, kinds) ? own : std::string(StandardExtension(*ownFormat, bpp));
  } else {
    // Also taken when the input's format is known but cannot hold the pages, such as a JPEG input
    // with 1-bit cleaned pages.
    target.format = imaging::kFormatPng;
    extension = StandardExtension(imaging::kFormatPng, bpp);
  }
  target.path = Joined(FolderFor(input, folder), FileStem(input) + "-clean." + extension);
  return target;
}

OutputTarget OverlayTargetFor(const std::string& input, const std::string& folder) {
  return {Joined(FolderFor(input, folder), FileStem(input) + "-diff." +
                                               std::string(StandardExtension(imaging::kFormatPng, 24))),
          imaging::kFormatPng};
}

std::string ReportPathFor(const std::string& input, const std::string& folder) {
  // Unlike the image targets, an empty `folder` gives a bare name here, not a place beside the
  // input.
  return Joined(folder, FileStem(input) + ".json");
}

std::string PagePath(const std::string& path, int pageIndex) {
  if (pageIndex == 0) return path;
  const std::string suffix = "-p" + std::to_string(pageIndex + 1);
  const std::size_t dot = ExtensionDot(path);
  if (dot == std::string::npos) return path + suffix;
  // In "a-clean.png" the stop is at 7: "a-clean", then "-p2", then ".png", as the second substr
  // starts at the stop itself.
  return path.substr(0, dot) + suffix + path.substr(dot);
}

}  // namespace pelorin::batch
