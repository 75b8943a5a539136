// WorkBudget: a bound on the drawing work one metafile may ask for, so that a small
// hostile file cannot keep the player busy for minutes (thousands of records that each
// fill the whole picture). Each operation charges about the number of pixels it
// touches; once the budget is spent every further operation is refused and the player
// stops with an error.
#pragma once

#include <cstdint>

namespace pelorin::imaging::metafile {

class WorkBudget {
 public:
  explicit WorkBudget(std::int64_t units) : left_(units) {}

  // Takes `units` (negative counts as 0) from the budget. False, now and for every
  // later call, once the budget does not cover them.
  bool Charge(std::int64_t units) {
    if (exhausted_) return false;
    if (units < 0) units = 0;
    if (units > left_) {
      exhausted_ = true;
      return false;
    }
    left_ -= units;
    return true;
  }

  bool exhausted() const { return exhausted_; }

 private:
  std::int64_t left_;
  bool exhausted_ = false;
};

}  // namespace pelorin::imaging::metafile
