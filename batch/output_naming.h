// Names of the files `pelorin` writes for an input: NAME-clean.EXT for the cleaned
// image and NAME-diff.png for the overlay, where NAME is the input's file name without
// its extension, and the page names of formats that hold one page per file.
// Pure string work: nothing here looks at the file system.
#pragma once

#include <string>

#include "batch/file_format.h"

namespace pelorin::batch {

// Where an output goes: the path of its first page and the format it is written in.
struct OutputTarget {
  std::string path;
  FileFormat format = imaging::kFormatPng;
};

// The extension of the last component of `path`, without its full stop: "scan.TIF"
// gives "TIF"; "notes", "notes." and ".profile" give "". Folder names do not count.
std::string FileExtension(const std::string& path);

// The last component of `path` without its extension: "in/scan.v2.tif" gives "scan.v2".
std::string FileStem(const std::string& path);

// The cleaned image of `input` in `folder`, or beside the input when `folder` is
// empty: NAME-clean.EXT, for cleaned pages of `kinds` (CleanedPageKinds). With `format`
// the extension is the format's standard one for such pages; without, the input's own
// extension is kept when it names a format that can be written with such pages (else
// that format's standard extension: PBM for 1-bit pages of the portable anymap family)
// and PNG is used otherwise.
OutputTarget CleanedTargetFor(const std::string& input, const std::string& folder,
                              const std::optional<FileFormat>& format, unsigned kinds = imaging::kOneBitPages);

// The overlay of `input` in `folder` (beside the input when empty): NAME-diff.png.
OutputTarget OverlayTargetFor(const std::string& input, const std::string& folder);

// The comb report of `input` in `folder`: NAME.json.
std::string ReportPathFor(const std::string& input, const std::string& folder);

// The path of page `pageIndex` (0 is the first) of an output whose first page is
// written to `path`, when each page has a file of its own: the first page keeps
// `path`; page k + 1 gets "-p<k+1>" before the extension ("a-clean.png" gives
// "a-clean-p2.png" for index 1).
std::string PagePath(const std::string& path, int pageIndex);

}  // namespace pelorin::batch
