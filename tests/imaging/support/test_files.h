// The copied test files of the imaging tests (tests/data), their manifest, and scratch
// space for files a test writes.
#pragma once

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pelorin::imaging::test {

// tests/data/<relative>
inline std::string DataPath(std::string_view relative) {
  return (std::filesystem::path(PELORIN_TEST_DATA_DIR) / relative).string();
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// tests/data/formats/<relative>, read whole.
inline std::vector<std::uint8_t> ReadTestFile(const std::string& relative) {
  return ReadBytes(DataPath("formats/" + relative));
}

// The path of tests/data/formats/<relative>, quoted for the shell.
inline std::string QuotedPath(const std::string& relative) { return "'" + DataPath("formats/" + relative) + "'"; }

// One row of tests/data/formats/MANIFEST-codecs.tsv.
struct ManifestRow {
  std::string folder;
  std::string file;
  std::string validity;  // "valid", "questionable", "INVALID" or "INVALID?"

  std::string Path() const { return folder + "/" + file; }
  bool Valid() const { return validity == "valid"; }
};

// The rows of one folder of a manifest (MANIFEST-codecs.tsv unless named), or of every
// folder when `folder` is empty.
inline std::vector<ManifestRow> ManifestRows(const std::string& folder,
                                             const std::string& manifest = "MANIFEST-codecs.tsv") {
  std::ifstream in(DataPath("formats/" + manifest));
  std::vector<ManifestRow> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ManifestRow row;
    std::getline(fields, row.folder, '\t');
    std::getline(fields, row.file, '\t');
    std::getline(fields, row.validity, '\t');
    if (folder.empty() || row.folder == folder) rows.push_back(row);
  }
  return rows;
}

// A test name made of the file name's letters and digits.
inline std::string TestNameOf(const ManifestRow& row) {
  std::string name;
  for (char c : row.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// A fresh, empty folder for one test, removed when the object goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("pelorin-imaging-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // The path quoted for the shell.
  std::string quoted(const std::string& name) const { return "'" + file(name) + "'"; }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace pelorin::imaging::test
