// The bytes that carry page jobs to worker processes and page results back. Both ends
// are this program on this machine, so numbers travel in native byte order; the reader
// still checks every length against what is left and every raster against its layout,
// so a damaged message is refused instead of read out of bounds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "batch/page_job.h"

namespace pelorin::cli {

std::vector<std::uint8_t> EncodePageJob(const batch::PageJob& job);
// The job, or none when `bytes` is not exactly one well-formed job.
std::optional<batch::PageJob> DecodePageJob(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> EncodePageResult(const batch::PageResult& result);
// The result, or none when `bytes` is not exactly one well-formed result (a cleaned
// raster, when there is one, must be laid out as raster.h says).
std::optional<batch::PageResult> DecodePageResult(std::span<const std::uint8_t> bytes);

}  // namespace pelorin::cli
