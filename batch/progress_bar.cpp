/*
 * Formats and draws a one-line progress display with an estimate of the time left. Update stores
 * the counts before it decides whether to draw, so a later draw shows the newest ones. Draw sets a
 * mark that tells Clear whether there is a line to erase and keeps Redraw from drawing over a bar
 * already shown.
 */
#include "batch/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace pelorin::batch {
namespace {

constexpr int kBarWidth = 24;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// Rounds before splitting, so 59.6 seconds reads 1:00 and not 0:60.
std::string Clock(double seconds) {
  const long whole = std::lround(std::max(0.0, seconds));
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

std::string FormatProgressLine(int done, int total, double elapsedSeconds) {
  total = std::max(total, done);
  // Division rounds down, so the bar is full only when done equals total: 45 of 100 fills 24 * 45
  // / 100 = 10 cells. The 64-bit product cannot overflow.
  const int filled = total > 0 ? static_cast<int>(static_cast<long long>(kBarWidth) * done / total) : 0;
  // Appended piece by piece: GCC 12 at -O3 warns falsely about "[" + std::string(...).
  std::string line = "[";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
  line += "]  ";
  line += std::to_string(done) + "/" + std::to_string(total) + " pages  ";
  if (done == 0 || elapsedSeconds <= 0) return line + "-- pages/s  -- left";
  const double rate = done / elapsedSeconds;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f pages/s  ", rate);
  return line + text + Clock((total - done) / rate) + " left";
}

ProgressBar::ProgressBar(std::FILE* terminal, bool enabled)
    : terminal_(terminal), enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

void ProgressBar::Update(int done, int total) {
  done_ = done;
  total_ = total;
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // An undrawn bar and the final count skip the wait, so the bar returns at the first Update after
  // Clear.
  if (drawn_ && done < total && now - lastDraw_ < kRedrawInterval) return;
  Draw();
}

void ProgressBar::Clear() {
  if (!enabled_ || !drawn_) return;
  std::fputs("\r\x1b[K", terminal_);
  std::fflush(terminal_);
  drawn_ = false;
}

void ProgressBar::Redraw() {
  if (enabled_ && !drawn_ && total_ > 0) Draw();
}

void ProgressBar::Draw() {
  lastDraw_ = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(lastDraw_ - start_).count();
  std::fprintf(terminal_, "\r\x1b[K%s", FormatProgressLine(done_, total_, elapsed).c_str());
  std::fflush(terminal_);
  drawn_ = true;
}

}  // namespace pelorin::batch
