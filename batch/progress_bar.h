// The progress bar shown on a terminal while a batch runs: pages done out of the pages
// known so far, pages per second, and the time left at that pace. It lives on one line
// that is redrawn in place and cleared whenever another line is printed.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace pelorin::batch {

// The text of the bar for `done` of `total` pages after `elapsedSeconds`, such as
// "[#########...........]  45/100 pages  3.2 pages/s  0:17 left". Before the first page
// the rate and the time left are shown as "--".
std::string FormatProgressLine(int done, int total, double elapsedSeconds);

class ProgressBar {
 public:
  // Draws on `terminal` when `enabled`; a disabled bar does nothing.
  ProgressBar(std::FILE* terminal, bool enabled);

  // Records the count and redraws, at most ten times a second except when all known
  // pages are done.
  void Update(int done, int total);
  // Erases the bar from its line if it is drawn; the next Update draws it again.
  void Clear();
  // Draws it again after Clear, with the last counts.
  void Redraw();

 private:
  void Draw();

  std::FILE* terminal_;
  bool enabled_;
  bool drawn_ = false;
  int done_ = 0;
  int total_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace pelorin::batch
