// Small PDFs written byte by byte for the tests, so that each can hold exactly the
// fault or the stream it is about: objects numbered from 1 in the order given, the
// first the catalogue, with a correct cross-reference table; `trailerKeys` are added
// to the trailer.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pelorin::test {

inline std::string RawPdf(const std::vector<std::string>& objects, const std::string& trailerKeys = "") {
  std::string out = "%PDF-1.5\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " + trailerKeys + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// A stream object: `dict` without its closing ">>", which gets /Length.
inline std::string StreamObject(const std::string& dict, const std::string& data) {
  return dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

inline std::string Deflated(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

// A PDF of one page that draws object 5, an image given as its dictionary (without
// ">>") and data, with `pageKeys` added to the page and `content` as its content.
// Objects after the fifth may be given in `more`, and keys for the trailer.
inline std::string OneImagePdf(const std::string& imageDict, const std::string& imageData,
                               const std::string& pageKeys = "/MediaBox [0 0 612 792]",
                               const std::string& content = "q 612 0 0 792 0 0 cm /Im0 Do Q",
                               const std::vector<std::string>& more = {}, const std::string& trailerKeys = "") {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R " + pageKeys + " /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>",
                 StreamObject("<<", content), StreamObject("<< /Type /XObject /Subtype /Image " + imageDict, imageData)};
  objects.insert(objects.end(), more.begin(), more.end());
  return RawPdf(objects, trailerKeys);
}

}  // namespace pelorin::test
