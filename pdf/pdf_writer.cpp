/*
 * Builds PDF files in memory as qpdf objects and returns their bytes. WritePagePdf makes a
 * complete one-page file whose content stream draws a single image through the layout's matrix.
 * JoinPagePdfs parses such files again and gathers their first pages into one document, and
 * WriteImagesPdf runs the two in turn. Both writers do their work inside Guarded, which turns
 * exceptions into failed results, and end in Written, which serialises the document.
 */
#include "pdf/pdf_writer.h"

#include "pdf/qpdf_objects.h"
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <charconv>
#include <memory>
#include <new>

#include "image/codecs/jpeg_codec.h"
#include "image/out_of_memory.h"
#include "pdf/document_information.h"
#include "pdf/group4_encoding.h"

namespace pelorin::pdf {
namespace {

using Object = QPDFObjectHandle;

// Fixed notation because PDF numbers have no exponent form; to_chars also ignores the locale, so
// the decimal sign is a point. It gives the shortest digits that read back as the same value:
// 612.0 becomes "612". A value too long for the buffer, such as 1e-70, becomes "0".
std::string Number(double value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  std::string number(text, end);
  return number == "-0" ? "0" : number;
}

Object BoxObject(const Box& box) { return Object::newArray(Object::Rectangle(box[0], box[1], box[2], box[3])); }

// Whether the palette holds nothing but greys, in whatever order; its colours can then be written
// as grey levels without a lookup table.
bool GreyPalette(const imaging::Raster& image) {
  for (const imaging::RgbQuad& colour : image.palette)
    if (colour.red != colour.green || colour.green != colour.blue) return false;
  return true;
}

// Rows follow one another without padding, as PDF expects of 8-bit samples: three bytes a pixel
// for 24-bit images, one for the others.
std::string SampleBytes(const imaging::Raster& image, bool grey) {
  std::string samples;
  const std::size_t perPixel = image.bpp == 24 ? 3 : 1;
  samples.reserve(static_cast<std::size_t>(image.width) * image.height * perPixel);
  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.row(y);
    for (std::int32_t x = 0; x < image.width; ++x) {
      if (image.bpp == 24) {
        // The raster stores blue first, while DeviceRGB wants red first.
        samples.push_back(static_cast<char>(row[3 * x + 2]));
        samples.push_back(static_cast<char>(row[3 * x + 1]));
        samples.push_back(static_cast<char>(row[3 * x]));
        continue;
      }
      // Two pixels share a byte at 4 bits, the left one in the high half: 0x3A gives 3 for x = 0
      // and 10 for x = 1.
      const unsigned index = image.bpp == 8 ? row[x] : (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
      // A grey image is written as its palette's levels; a coloured one keeps its indices, which
      // the /Indexed colour space resolves.
      samples.push_back(static_cast<char>(grey ? image.palette[index].red : index));
    }
  }
  return samples;
}

// The image XObject of `image` in `pdf`; a failure is returned as an encoder's.
imaging::EncodeResult AddImage(QPDF& pdf, const imaging::Raster& image, const ToneStorage& tones, Object& stream) {
  stream = Object::newStream(&pdf);
  Object dict = Object::newDictionary();
  dict.replaceKey("/Type", Object::newName("/XObject"));
  dict.replaceKey("/Subtype", Object::newName("/Image"));
  dict.replaceKey("/Width", Object::newInteger(image.width));
  dict.replaceKey("/Height", Object::newInteger(image.height));
  if (image.bpp == 1) {
    Group4Data coded = EncodeGroup4(image);
    if (!coded.ok()) return {{}, coded.error, coded.kind};
    Object parameters = Object::newDictionary();
    // A negative K selects Group 4 coding. With BlackIs1 false, black decodes to 0, which is also
    // black in DeviceGray.
    parameters.replaceKey("/K", Object::newInteger(-1));
    parameters.replaceKey("/Columns", Object::newInteger(image.width));
    parameters.replaceKey("/Rows", Object::newInteger(image.height));
    parameters.replaceKey("/BlackIs1", Object::newBool(false));
    dict.replaceKey("/ColorSpace", Object::newName("/DeviceGray"));
    dict.replaceKey("/BitsPerComponent", Object::newInteger(1));
    stream.replaceStreamData(std::string(coded.bytes.begin(), coded.bytes.end()), Object::newName("/CCITTFaxDecode"),
                             parameters);
  } else {
    const bool grey = image.bpp != 24 && GreyPalette(image);
    if (image.bpp == 24 || grey) {
      dict.replaceKey("/ColorSpace", Object::newName(grey ? "/DeviceGray" : "/DeviceRGB"));
    } else {
      std::string lookup;
      for (const imaging::RgbQuad& colour : image.palette) lookup += {static_cast<char>(colour.red), static_cast<char>(colour.green), static_cast<char>(colour.blue)};
      // The number is the highest index, not the count: 16 colours give 15. The empty string only
      // holds the place of the table, whose raw bytes could not be put into parsed text; getKey
      // returns a handle to the same array, so setting item 3 changes the dictionary.
      dict.replaceKey("/ColorSpace", Object::parse("[/Indexed /DeviceRGB " + std::to_string(image.palette.size() - 1) + " <>]"));
      dict.getKey("/ColorSpace").setArrayItem(3, Object::newString(lookup));
    }
    // Holds for 4-bit images too, since SampleBytes widens each index to a byte.
    dict.replaceKey("/BitsPerComponent", Object::newInteger(8));
    // A coloured palette stays lossless even when lossy tones are asked for: JPEG would alter the
    // indices, and a neighbouring index can be an unrelated colour.
    if (tones.lossy && (image.bpp == 24 || grey)) {
      imaging::EncodeResult jpeg = imaging::EncodeJpeg(image, tones.jpegQuality);
      if (!jpeg.ok()) return jpeg;
      stream.replaceStreamData(std::string(jpeg.bytes.begin(), jpeg.bytes.end()), Object::newName("/DCTDecode"),
                               Object::newNull());
    } else {
      // Stored plain here; the writer compresses it with Flate.
      stream.replaceStreamData(SampleBytes(image, grey), Object::newNull(), Object::newNull());
    }
  }
  // Copied key by key, because replacing the whole dictionary would drop the filter and parameters
  // that replaceStreamData has set on the stream.
  for (const std::string& key : dict.getKeys()) stream.getDict().replaceKey(key, dict.getKey(key));
  return {};
}

// Collects the written file in the bytes it is returned in, without qpdf's own buffer
// and a copy of it: a joined file of thousands of pages is held once.
class ByteSink : public Pipeline {
 public:
  // Has no next pipeline, as the bytes end here; the vector must outlive the sink.
  explicit ByteSink(std::vector<std::uint8_t>& bytes) : Pipeline("written PDF", nullptr), bytes_(bytes) {}
  void write(unsigned char const* data, size_t length) override { bytes_.insert(bytes_.end(), data, data + length); }
  void finish() override {}

 private:
  std::vector<std::uint8_t>& bytes_;
};

// The expected size is just a reservation, and the output may outgrow it.
imaging::EncodeResult Written(QPDF& pdf, std::size_t expectedSize = 0) {
  imaging::EncodeResult result;
  result.bytes.reserve(expectedSize);
  // Declared before the writer, so that it outlives the writer that points to it.
  ByteSink sink(result.bytes);
  QPDFWriter writer(pdf);
  writer.setOutputPipeline(&sink);
  // Derives the file's /ID from its content instead of the time, so equal input gives equal bytes.
  writer.setDeterministicID(true);
  writer.setCompressStreams(true);
  writer.write();
  return result;
}

template <typename Work>
imaging::EncodeResult Guarded(Work work) {
  // bad_alloc needs its own handler ahead of the general one, which would also match it and lose
  // the out-of-memory kind.
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return {{}, imaging::OutOfMemoryMessage("writing the PDF"), imaging::ImageError::kOutOfMemory};
  } catch (const std::exception& failure) {
    return {{}, std::string("PDF: ") + failure.what()};
  }
}

}  // namespace

imaging::EncodeResult WritePagePdf(const imaging::Raster& image, const PageLayout& layout, const ToneStorage& tones) {
  return Guarded([&] {
    QPDF pdf;
    pdf.emptyPDF();
    Object stream;
    if (imaging::EncodeResult failed = AddImage(pdf, image, tones, stream); !failed.ok()) return failed;
    // The matrix stretches the image's unit square over the page; q and Q confine it to this
    // drawing. The default layout gives "q 612 0 0 792 0 0 cm /Im0 Do Q".
    const Matrix& m = layout.imageMatrix;
    std::string content = "q " + Number(m[0]) + " " + Number(m[1]) + " " + Number(m[2]) + " " + Number(m[3]) + " " +
                          Number(m[4]) + " " + Number(m[5]) + " cm /Im0 Do Q\n";
    Object page = Object::newDictionary();
    page.replaceKey("/Type", Object::newName("/Page"));
    page.replaceKey("/MediaBox", BoxObject(layout.mediaBox));
    const std::pair<const char*, const std::optional<Box>*> boxes[] = {
        {"/CropBox", &layout.cropBox}, {"/BleedBox", &layout.bleedBox}, {"/TrimBox", &layout.trimBox}, {"/ArtBox", &layout.artBox}};
    for (const auto& [key, box] : boxes)
      if (*box) page.replaceKey(key, BoxObject(**box));
    if (layout.rotate != 0) page.replaceKey("/Rotate", Object::newInteger(layout.rotate));
    if (layout.userUnit != 1.0) page.replaceKey("/UserUnit", Object::newReal(layout.userUnit, 6));
    Object resources = Object::newDictionary();
    Object xobjects = Object::newDictionary();
    xobjects.replaceKey("/Im0", stream);
    resources.replaceKey("/XObject", xobjects);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", Object::newStream(&pdf, content));
    // The page must be an indirect object to join the page tree; false appends it at the end.
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    return Written(pdf);
  });
}

imaging::EncodeResult JoinPagePdfs(std::span<const std::vector<std::uint8_t>> pages, const PageSource* source) {
  return Guarded([&] {
    if (pages.empty()) return imaging::EncodeResult{{}, "there is no page to write"};
    QPDF out;
    out.emptyPDF();
    QPDFPageDocumentHelper joined(out);
    // Keeps the parsed files alive until Written returns: qpdf copies stream data from a foreign
    // document only when it writes. The input bytes must stay in place as long, since
    // processMemoryFile does not copy them.
    std::vector<std::unique_ptr<QPDF>> parts;
    for (const std::vector<std::uint8_t>& bytes : pages) {
      auto part = std::make_unique<QPDF>();
      part->processMemoryFile("page", reinterpret_cast<const char*>(bytes.data()), bytes.size());
      // Takes the first page of each part; a part without pages makes at() throw, which Guarded
      // reports as an error.
      joined.addPage(QPDFPageDocumentHelper(*part).getAllPages().at(0), false);
      parts.push_back(std::move(part));
    }
    if (source != nullptr) CopyDocumentInformation(out, *source);
    std::size_t size = 0;
    for (const std::vector<std::uint8_t>& bytes : pages) size += bytes.size();
    // An eighth is added for the structure around the pages, so 800,000 bytes of parts reserve
    // 900,000 and the vector seldom has to grow and copy.
    return Written(out, size + size / 8);
  });
}

// Stops at the first page that fails and returns its error. An empty span goes on to JoinPagePdfs,
// which refuses it.
imaging::EncodeResult WriteImagesPdf(std::span<const imaging::Raster> pages, const ToneStorage& tones) {
  std::vector<std::vector<std::uint8_t>> parts;
  for (const imaging::Raster& page : pages) {
    imaging::EncodeResult part = WritePagePdf(page, LayoutForImage(page), tones);
    if (!part.ok()) return part;
    parts.push_back(std::move(part.bytes));
  }
  // A single page is already a complete file, so it is returned without being parsed and written
  // again.
  if (parts.size() == 1) return {std::move(parts.front()), {}};
  return JoinPagePdfs(parts);
}

}  // namespace pelorin::pdf
