/*
 * Codes a two-colour raster as a single CCITT Group 4 strip: libtiff writes a TIFF file into
 * memory, and that file is then opened again to take out the raw bytes of its strip, without
 * header or directory. The writer has to be gone before its output is read, which the inner block
 * sees to. A failure is returned as a message, the first one from libtiff if there is any and a
 * general one otherwise.
 */
#include "pdf/group4_encoding.h"

#include <vector>

#include "image/codecs/tiff_memory_io.h"
#include "image/out_of_memory.h"

namespace pelorin::pdf {
namespace {

namespace td = imaging::tiff_detail;

// The weights add up to 1000, so the comparison needs no fractions: white gives 255000, pure red
// 76245.
int Luminance(const imaging::RgbQuad& colour) { return 299 * colour.red + 587 * colour.green + 114 * colour.blue; }

std::string Failure(const td::TiffMessages& messages, const char* what) {
  return std::string("Group 4: ") + (messages.firstError.empty() ? what : messages.firstError);
}

}  // namespace

Group4Data EncodeGroup4(const imaging::Raster& image) {
  Group4Data out;
  if (image.bpp != 1 || image.palette.size() < 2) {
    out.error = "Group 4: the page is not 1 bit per pixel";
    return out;
  }
  // In the coded data bit 1 is black.
  const bool invert = Luminance(image.palette[1]) > Luminance(image.palette[0]);
  td::TiffMemoryFile file;
  td::TiffMessages messages;
  {
    // The handle lives only to the end of this block, so what libtiff writes on closing is in
    // `file` before it is used below.
    td::TiffHandle tif = td::OpenTiffForWriting(file, messages);
    if (!tif) {
      out.error = Failure(messages, "cannot start the encoder");
      return out;
    }
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width));
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height));
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    // The strip's bytes are handed out as they stand, so they must have the bit order of fax data
    // in a PDF: high bit first.
    TIFFSetField(tif.get(), TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    // One strip for the whole page, so that strip 0 read back below is all of the data.
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(image.height));
    const std::size_t rowBytes = static_cast<std::size_t>((image.width + 7) / 8);
    std::vector<std::uint8_t> row(rowBytes);
    for (std::int32_t y = 0; y < image.height; ++y) {
      const std::uint8_t* source = image.row(y);
      // The row goes through a buffer because the image is const and must not be changed by the
      // inversion. Where palette entry 1 is the lighter one, 0xF0 is coded as 0x0F; entries of
      // equal luminance leave the bits alone.
      for (std::size_t i = 0; i < rowBytes; ++i) row[i] = invert ? static_cast<std::uint8_t>(~source[i]) : source[i];
      if (TIFFWriteScanline(tif.get(), row.data(), static_cast<std::uint32_t>(y), 0) < 0) {
        out.error = Failure(messages, "cannot encode a row");
        return out;
      }
    }
    if (!TIFFWriteDirectory(tif.get())) {
      out.error = Failure(messages, "cannot finish the page");
      return out;
    }
  }
  if (file.outOfMemory) {
    out.error = imaging::OutOfMemoryMessage("encoding a Group 4 page");
    out.kind = imaging::ImageError::kOutOfMemory;
    return out;
  }
  td::TiffMemoryFile written;
  written.input = file.output;
  td::TiffHandle reader = td::OpenTiffForReading(written, messages);
  if (!reader) {
    out.error = Failure(messages, "cannot read back the encoded page");
    return out;
  }
  const tmsize_t size = TIFFRawStripSize(reader.get(), 0);
  if (size <= 0) {
    out.error = Failure(messages, "the encoded page is empty");
    return out;
  }
  out.bytes.resize(static_cast<std::size_t>(size));
  // A short read is a failure too, and the bytes are dropped so that an error never comes with
  // partial data.
  if (TIFFReadRawStrip(reader.get(), 0, out.bytes.data(), size) != size) {
    out.error = Failure(messages, "cannot read back the encoded page");
    out.bytes.clear();
  }
  return out;
}

}  // namespace pelorin::pdf
