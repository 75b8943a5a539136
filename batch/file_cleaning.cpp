#include "batch/file_cleaning.h"

#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

#include "batch/batch_errors.h"
#include "batch/batch_plan.h"
#include "batch/output_guard.h"
#include "batch/page_job.h"
#include "image/safe_file_writer.h"
#include "image/cx_image.h"
#include "image/format_codes.h"
#include "image/out_of_memory.h"

namespace pelorin::batch {
namespace {

void Require(const std::string& refusal) {
  if (!refusal.empty()) throw FileError(refusal);
}

struct EncodedFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

EncodedFile Encode(const std::string& path, FileFormat format, std::span<const imaging::Raster> pages) {
  imaging::EncodeResult encoded = EncodeImageFile(format, pages);
  if (imaging::IsOutOfMemoryMessage(encoded.error)) throw MemoryShortage(encoded.error);
  if (!encoded.ok()) throw CleaningError(EncodingFailure("the cleaned image", encoded.error));
  return {path, std::move(encoded.bytes)};
}


// The plan of the tool for `input` alone, with the input and the first output checked
// and claimed in `guard`.
BatchPlan PlanAndClaim(const std::string& input, const Options& tool, OutputGuard& guard) {
  Options options = tool;
  options.inputs = {input};
  std::error_code error;
  BatchPlan plan = PlanBatch(options, input, std::filesystem::current_path(error).string());
  if (!plan.usageError.empty()) throw OptionError(plan.usageError);
  if (std::string refusal = guard.AddInput(input); !refusal.empty()) throw FileError(input + ": " + refusal);
  Require(guard.Claim(plan.files.front().cleaned.path));
  return plan;
}

}  // namespace

std::string PlanOutput(const std::string& input, const Options& tool) {
  OutputGuard guard(tool.force, tool.front);
  return PlanAndClaim(input, tool, guard).files.front().cleaned.path;
}

CleanedFile CleanFile(const std::string& input, const Options& tool) {
  OutputGuard guard(tool.force, tool.front);
  const BatchPlan plan = PlanAndClaim(input, tool, guard);
  const OutputTarget& target = plan.files.front().cleaned;
  std::error_code error;

  CleanedFile cleaned;
  const ScanSettings& scanOptions = tool.scan;
  const std::uint32_t formatCode = imaging::FormatCodeForExtension(imaging::ExtensionOf(input));
  for (int index = 0, count = 1; index < count; ++index) {
    const imaging::CxImage source(
        input, formatCode, index,
        tool.partial ? imaging::CxImage::IncompleteData::kKeep : imaging::CxImage::IncompleteData::kRefuse);
    if (imaging::IsOutOfMemoryMessage(source.GetLastError())) throw MemoryShortage(input + ": " + source.GetLastError());
    if (!source.IsValid()) throw FileError(input + ": " + source.GetLastError());
    if (index == 0) count = source.GetPageCount();
    else if (source.GetPageCount() != count) throw FileError(input + ": the file changed while its pages were read");
    if (!source.GetWarning().empty())
      cleaned.warnings.push_back("page " + std::to_string(index + 1) +
                                 ": only the part that was decoded is cleaned: " + source.GetWarning());
    cleaned.pages.push_back(CleanPage(source.GetRaster(), scanOptions));
  }

  std::vector<EncodedFile> files;
  const int pageCount = static_cast<int>(cleaned.pages.size());
  if (PagesShareOneFile(target.format, pageCount)) {
    std::vector<imaging::Raster> pages;
    for (const CleanedPage& page : cleaned.pages) pages.push_back(page.image);
    files.push_back(Encode(target.path, target.format, pages));
  } else {
    for (int index = 0; index < pageCount; ++index) {
      const std::string path = PagePath(target.path, index);
      if (index > 0) Require(guard.Claim(path));
      files.push_back(Encode(path, target.format, {&cleaned.pages[static_cast<std::size_t>(index)].image, 1}));
    }
  }

  for (const std::string& folder : plan.folders) {
    std::filesystem::create_directories(folder, error);
    if (error) throw FileError("cannot create the folder " + folder + ": " + error.message());
  }
  for (const EncodedFile& file : files) {
    std::string failure = guard.Recheck(file.path);
    if (failure.empty() && imaging::WriteFileSafely(file.path, file.bytes, {.replaceExisting = tool.force}, failure)) {
      cleaned.written.push_back(file.path);
      continue;
    }
    if (!cleaned.written.empty()) {
      failure += " (already written:";
      for (const std::string& path : cleaned.written) failure += " " + path;
      failure += ")";
    }
    throw FileError(failure);
  }
  return cleaned;
}

}  // namespace pelorin::batch
