// What a batch tells its user: one line per input in the order the inputs were given
// (on standard output, what was written and how much was removed), errors with the
// input's name and the reason (on standard error, also under -q), the progress bar on a
// terminal, and one closing summary line. Every line is printed through TerminalText
// (name_text.h), so a name's control characters and stray bytes show escaped.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "batch/progress_bar.h"
#include "scan/page_resolution.h"

namespace pelorin::batch {

// The closing line, such as "pelorin: 3 files, 5 pages, 1204 pixels removed, 1 failure,
// 2.4 s". Files are the inputs of the batch; pages those cleaned and written.
std::string FormatSummary(int files, int pages, std::int64_t removedPixels, int failures, double seconds);

class BatchReport {
 public:
  // `quiet` leaves only the errors; `progressOnTerminal` draws the bar on `errors`.
  BatchReport(std::FILE* out, std::FILE* errors, bool quiet, bool progressOnTerminal);

  // An input whose `pages` pages were cleaned, `removedPixels` in all, into `written`,
  // at the resolutions `used` (one a page), such as
  // "scan.png: 1 page, 300 x 300 dpi (file), 1234 pixels removed -> scan-clean.png".
  void FileCleaned(const std::string& input, int pages, std::int64_t removedPixels,
                   std::span<const scan::PageResolution> used, const std::vector<std::string>& written);
  // An input that failed; `reason` says why.
  void FileFailed(const std::string& input, const std::string& reason);
  // Something the user must know about an input that was cleaned (also under quiet).
  void FileWarning(const std::string& input, const std::string& warning);
  // A problem of the whole run, not of one input.
  void RunFailed(const std::string& reason);
  // Progress over the pages known so far.
  void PagesDone(int done, int total);
  // Prints the summary line for `files` inputs (unless quiet).
  void Finish(int files);

  int failures() const { return failures_; }

 private:
  void PrintLine(std::FILE* stream, const std::string& line);

  std::FILE* out_;
  std::FILE* errors_;
  bool quiet_;
  ProgressBar progress_;
  std::chrono::steady_clock::time_point start_;
  int failures_ = 0;
  int pages_ = 0;
  std::int64_t removedPixels_ = 0;
};

}  // namespace pelorin::batch
