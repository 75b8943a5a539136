// Google Benchmark's console report that also keeps, per benchmark, the median of its
// repetitions (or its only run, without repetitions), for the tables written after it.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace pelorin::bench {

struct MedianTimes {
  double cpu = 0;  // in the benchmark's time unit
  double wall = 0;
};

class MedianCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& report) override {
    ConsoleReporter::ReportRuns(report);
    for (const Run& run : report) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      medians[run.run_name.function_name] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
    }
  }
  std::map<std::string, MedianTimes> medians;
};

}  // namespace pelorin::bench
