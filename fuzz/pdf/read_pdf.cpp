// libFuzzer target: the PDF reader on arbitrary bytes. The file is opened, its first
// pages are read as images (each a raster of the imaging layer's layout or an error)
// and every page read is written back as a PDF page.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "../image/decode_checks.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_writer.h"
#ifdef PELORIN_PDF_JBIG2
#include "pdf/jbig2/jbig2dec_decoder.h"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#ifdef PELORIN_PDF_JBIG2
  static const bool jbig2 = (pelorin::pdf::RegisterJbig2decDecoder(), true);
  (void)jbig2;
#endif
  const int descriptor = ::memfd_create("fuzz.pdf", 0);
  if (descriptor < 0) return 0;
  if (::write(descriptor, data, size) != static_cast<ssize_t>(size)) {
    ::close(descriptor);
    return 0;
  }
  {
    const pelorin::pdf::PdfDocument document("/proc/self/fd/" + std::to_string(descriptor));
    if (document.ok()) {
      for (int index = 0; index < document.pageCount() && index < 3; ++index) {
        const pelorin::pdf::ReadPage page = document.Page(index, 72, 72);
        pelorin::imaging::fuzz::CheckDecodeResult(page.decoded);
        if (page.decoded.ok()) {
          const pelorin::imaging::EncodeResult written = pelorin::pdf::WritePagePdf(page.decoded.image, page.layout);
          if (!written.ok() && written.error.empty()) std::abort();
        }
      }
    } else if (document.error().empty()) {
      std::abort();
    }
  }
  ::close(descriptor);
  return 0;
}
