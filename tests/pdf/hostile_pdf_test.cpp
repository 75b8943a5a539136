// Hostile and damaged PDFs: each is refused with a message that says what is wrong,
// or repaired where qpdf can; none crashes, hangs or exhausts memory.
#include <gtest/gtest.h>
#include "pdf/qpdf_objects.h"
#include <qpdf/Buffer.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>

#include "pdf/pdf_document.h"
#include "support/pdf_test_files.h"
#include "support/raw_pdf.h"

namespace pelorin::test {
namespace {

// Several cases start from one small good PDF, a 4 x 4 grey image, and break one thing in it: its
// encryption, cross-reference table, length or pixel stream. The test writes each case to a
// folder, opens it as a PdfDocument and, if it opens, reads page 0. Whichever of these two steps
// fails supplies the message that is searched for the expected words.
const std::string kGrey = "/Width 4 /Height 4 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /FlateDecode";

std::string GoodPdf() { return OneImagePdf(kGrey, Deflated(std::string(16, '\x80'))); }

std::string Encrypted(const std::string& userPassword) {
  // qpdf reads this buffer in place, so the string has to outlive `pdf` and the write below.
  const std::string plain = GoodPdf();
  QPDF pdf;
  pdf.processMemoryFile("plain", plain.data(), plain.size());
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.setR6EncryptionParameters(userPassword.c_str(), "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
  writer.write();
  const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

struct HostileCase {
  const char* name;
  std::string bytes;
  const char* message;  // a part of the refusal; empty when the file is repaired and read
};

TEST(HostilePdf, EachIsRefusedWithItsReasonOrRepaired) {
  std::string badXref = GoodPdf();
  const std::size_t start = badXref.find("startxref\n") + 10;
  // The 10 skips "startxref\n" itself, so only the digits up to the end of that line change. They
  // stand after the objects, whose offsets stay right.
  badXref.replace(start, badXref.find('\n', start) - start, "9");
  std::string brokenObjects = GoodPdf();
  // Four letters replace four, so no byte of the file moves and only the keyword is lost.
  brokenObjects.replace(brokenObjects.find("xref"), 4, "xreg");
  const std::string loop = RawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"});
  const std::string good = GoodPdf();

  const HostileCase cases[] = {
      {"encrypted without a password", Encrypted(""), "encrypted"},
      {"encrypted with a password", Encrypted("secret"), "encrypted"},
      {"a cross-reference table at the wrong offset", badXref, ""},
      {"no cross-reference table", brokenObjects, ""},
      {"no catalogue at all", "%PDF-1.4\ngarbage\n%%EOF\n", "cannot be read"},
      {"a huge declared image",
       OneImagePdf("/Width 100000 /Height 100000 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /FlateDecode",
                   Deflated(std::string(100, '\0'))),
       "declares 100000 x 100000 pixels"},
      {"a compression bomb", OneImagePdf(kGrey, Deflated(std::string(64 << 20, '\0'))), "compression bomb"},
      {"a page tree that loops", loop, "Loop detected"},
      {"a truncated file", good.substr(0, good.size() / 2), "truncated"},
      {"a stream cut short", OneImagePdf(kGrey, Deflated(std::string(16, '\x80')).substr(0, 5)), "image"},
      {"an unknown filter", OneImagePdf("/Width 4 /Height 4 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /Crypt", "x"),
       "not supported"},
  };
  PdfFolder folder;
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const pdf::PdfDocument document(folder.Write("hostile.pdf", c.bytes));
    const std::string error = document.ok() ? document.Page(0, 300, 300).decoded.error : document.error();
    // Searching for an empty string succeeds in any text, so without this branch a repaired case
    // would pass whatever error it gave.
    if (*c.message == '\0') {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace pelorin::test
