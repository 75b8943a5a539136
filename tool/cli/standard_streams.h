// "-" on the command line: as the one input, standard input; as -o, standard output.
// Workers read pages by path, so standard input is first copied whole into an unnamed
// file in memory that they inherit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "batch/batch_options.h"
#include "batch/batch_plan.h"

namespace pelorin::cli {

// The name that stands for standard input or output.
inline constexpr char kStandardStream[] = "-";

bool IsStandardStream(const std::string& path);
bool IsStandardStream(const std::optional<std::string>& path);

// Checks the uses of "-" in `options` and fills in what they leave open. Returns an
// empty string, or a usage error: "-" among several inputs or without -o (standard
// input has no name to write beside), and -o - with --report - (both would share
// standard output). -o - without -f writes the format the input's own name would get.
std::string SettleStandardStreams(batch::Options& options);

// The usage error of a plan that would name an output after standard input's "-" (an
// overlay or a report in a folder), or an empty string.
std::string StandardInputNamingRefusal(const batch::Options& options, const batch::BatchPlan& plan);

// Copies all of standard input into an unnamed file in memory and returns a path that
// opens it in this process and in the workers it starts, or an empty string with
// `error` set. More than imaging::kMaxImageFileBytes is refused without reading on.
std::string CopyStandardInput(std::string& error);

// Writes all of `bytes` to standard output. False with `error` set when it cannot.
bool WriteStandardOutput(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace pelorin::cli
