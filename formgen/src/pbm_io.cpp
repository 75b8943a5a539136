#include "formgen/pbm_io.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace pelorin::formgen {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Skips whitespace and comments, then reads a decimal number; -1 when there is none.
long ReadHeaderNumber(std::FILE* file) {
  int c = std::fgetc(file);
  while (c != EOF && (std::isspace(c) || c == '#')) {
    if (c == '#')
      while (c != EOF && c != '\n' && c != '\r') c = std::fgetc(file);
    c = std::fgetc(file);
  }
  if (c == EOF || !std::isdigit(c)) return -1;
  long value = 0;
  while (c != EOF && std::isdigit(c)) {
    value = value * 10 + (c - '0');
    if (value > kMaxPageSide) return -1;
    c = std::fgetc(file);
  }
  // The one whitespace byte after the last header field belongs to the header.
  if (c == EOF || !std::isspace(c)) return -1;
  return value;
}

}  // namespace

bool WritePbm(const std::string& path, const BitPage& page) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  if (std::fprintf(file.get(), "P4\n%d %d\n", page.width(), page.height()) < 0) return false;
  const auto rowBytes = static_cast<std::size_t>((page.width() + 7) / 8);
  for (std::int32_t y = 0; y < page.height(); ++y)
    if (std::fwrite(page.Row(y), 1, rowBytes, file.get()) != rowBytes) return false;
  return std::fclose(file.release()) == 0;
}

std::optional<BitPage> ReadPbm(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  if (std::fgetc(file.get()) != 'P' || std::fgetc(file.get()) != '4') return std::nullopt;
  const long width = ReadHeaderNumber(file.get());
  const long height = width < 1 ? -1 : ReadHeaderNumber(file.get());
  if (width < 1 || height < 1) return std::nullopt;
  // A header may promise far more rows than the file holds; nothing is allocated
  // for rows that are not there.
  const auto rowBytes = static_cast<std::size_t>((width + 7) / 8);
  const long rasterStart = std::ftell(file.get());
  if (rasterStart < 0 || std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
  const long fileEnd = std::ftell(file.get());
  if (fileEnd < rasterStart || static_cast<std::size_t>(fileEnd - rasterStart) < rowBytes * static_cast<std::size_t>(height) ||
      std::fseek(file.get(), rasterStart, SEEK_SET) != 0)
    return std::nullopt;
  BitPage page(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  for (std::int32_t y = 0; y < page.height(); ++y)
    if (std::fread(page.Row(y), 1, rowBytes, file.get()) != rowBytes) return std::nullopt;
  page.ClearPadding();
  return page;
}

}  // namespace pelorin::formgen
