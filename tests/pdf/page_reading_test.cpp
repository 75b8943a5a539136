// Each kind of image stream read back as its pixels, and written again by the library
// with the page's boxes and rotation kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pdf/qpdf_objects.h"
#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include "image/codecs/jpeg2000_codec.h"
#include "image/codecs/tiff_memory_io.h"
#include "image/codecs/jpeg_codec.h"
#include "pdf/group4_encoding.h"
#include "pdf/jbig2_decoder.h"
#include "pdf/page_renderer.h"
#ifdef PELORIN_PDF_JBIG2
#include "pdf/jbig2/jbig2dec_decoder.h"
#endif
#include "pdf/pdf_document.h"
#include "pdf/pdf_writer.h"
#include "support/pdf_test_files.h"
#include "support/raw_pdf.h"

namespace pelorin::test {
namespace {

// Wraps pixel streams in one-image PDFs, reads them through PdfDocument and compares the pixels
// with the raster each stream was made from. The helpers code a raster the way a given PDF filter
// expects it, StreamCases pairs each stream with its dictionary and expected image, and the first
// test also writes every page out and reads it again. The other tests cover images inside forms, a
// missing JBIG2 decoder, and joined pages with their outline. Registered decoders and renderers
// outlast a test, so a test that depends on one sets it first.
std::string AsString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A failed encoding is reported with EXPECT, because ASSERT cannot be used in a function that
// returns a value; the bytes are returned either way.
std::string Group4(const imaging::Raster& image) {
  const pdf::Group4Data coded = pdf::EncodeGroup4(image);
  EXPECT_TRUE(coded.ok()) << coded.error;
  return AsString(coded.bytes);
}

// `image` coded as CCITT Group 3 by libtiff: EOL codes before each row, rows
// one-dimensional or, with `twoDimensional`, mixed.
std::string Group3(const imaging::Raster& image, bool twoDimensional) {
  namespace td = imaging::tiff_detail;
  // The memory file and the messages are declared outside the block below because the open handle
  // uses them and must be closed before they go.
  td::TiffMemoryFile file;
  td::TiffMessages messages;
  {
    // The handle lives only in this block: closing it completes the file, so `file.output` is read
    // after that.
    td::TiffHandle tif = td::OpenTiffForWriting(file, messages);
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width));
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height));
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
    TIFFSetField(tif.get(), TIFFTAG_GROUP3OPTIONS, twoDimensional ? GROUP3OPT_2DENCODING : 0);
    // All rows go into one strip, so that strip 0, read back below, holds the whole coded image.
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(image.height));
    for (std::int32_t y = 0; y < image.height; ++y)
      TIFFWriteScanline(tif.get(), const_cast<std::uint8_t*>(image.row(y)), static_cast<std::uint32_t>(y), 0);
    TIFFWriteDirectory(tif.get());
  }
  td::TiffMemoryFile written;
  written.input = file.output;
  td::TiffHandle reader = td::OpenTiffForReading(written, messages);
  std::string strip(static_cast<std::size_t>(TIFFRawStripSize(reader.get(), 0)), '\0');
  // The raw read returns the strip's coded bytes without decoding them, which is just what a
  // CCITTFaxDecode stream holds.
  TIFFReadRawStrip(reader.get(), 0, strip.data(), static_cast<tmsize_t>(strip.size()));
  return strip;
}

// The pixels as an unfiltered PDF image stream holds them: rows one after another, each rounded up
// to whole bytes but without the raster's padding. A row of 61 one-bit pixels gives (61 + 7) / 8 =
// 8 bytes, and one of 29 colour pixels gives 87. For 24 bits the index swaps the outer bytes of
// each pixel, since the raster stores blue first and DeviceRGB wants red first: i = 0, 1, 2 reads
// bytes 2, 1, 0, and i = 3 reads byte 5.
std::string Samples(const imaging::Raster& image) {
  std::string samples;
  const std::int64_t rowBytes = image.bpp == 24 ? 3LL * image.width : (std::int64_t{image.width} * image.bpp + 7) / 8;
  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.row(y);
    for (std::int64_t i = 0; i < rowBytes; ++i)
      samples.push_back(static_cast<char>(image.bpp == 24 ? row[i - i % 3 + 2 - i % 3] : row[i]));
  }
  return samples;
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  // The characters are taken as unsigned: a negative char such as 0x80 would print as FFFFFF80 and
  // be cut to "FF" by the three-byte buffer.
  for (unsigned char c : bytes) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", c);
    hex += digits;
  }
  return hex;
}

#ifdef PELORIN_PDF_JBIG2
// An embedded JBIG2 stream of one page: page information, an immediate generic region
// coded with MMR (which is Group 4 coding) and the end of the page.
std::string Jbig2Page(const imaging::Raster& image) {
  std::string out;
  // JBIG2 stores its integers with the high byte first.
  const auto u32 = [](std::string& to, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<char>(v >> shift));
  };
  // Appends one segment: its number, its type, a zero for no referred-to segments, page 1, the
  // data's length and the data. The length comes from `data`, so a segment's data must be complete
  // before this is called.
  const auto segment = [&](std::uint32_t number, std::uint8_t type, const std::string& data) {
    u32(out, number);
    out += {static_cast<char>(type), 0, 1};
    u32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
  };
  std::string pageInfo;
  u32(pageInfo, static_cast<std::uint32_t>(image.width));
  u32(pageInfo, static_cast<std::uint32_t>(image.height));
  u32(pageInfo, 0);
  u32(pageInfo, 0);
  // One byte of page flags and two of striping, all zero: the page starts white and is not
  // striped. With the four numbers before them the page information is 19 bytes long.
  pageInfo += {0, 0, 0};
  std::string region;
  u32(region, static_cast<std::uint32_t>(image.width));
  u32(region, static_cast<std::uint32_t>(image.height));
  u32(region, 0);
  u32(region, 0);
  // The first byte combines the region with the page by OR; the second marks the region as MMR
  // coded, so that Group 4 data can follow as it is.
  region += {0, 1};
  region += Group4(image);
  // The segment types are 48 for page information, 38 for an immediate generic region and 49 for
  // the end of the page; the page has to be described before a region is placed on it.
  segment(0, 48, pageInfo);
  segment(1, 38, region);
  segment(2, 49, "");
  return out;
}
#endif

// A file that cannot be opened gives no bytes rather than an error. The image decoded from it is
// then empty, which the first test checks before it uses a case.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

struct StreamCase {
  const char* name;
  std::string imageDict;  // after /Subtype /Image, without its closing ">>"
  std::string data;
  imaging::Raster expected;
  // When set, the page must be reported as lossy, it is written back as lossy, and its pixels are
  // not compared after that second coding.
  bool lossy = false;
};

std::vector<StreamCase> StreamCases() {
  // The widths are chosen so that rows end unevenly: 61 pixels leave three bits of the last byte
  // unused, and 37 bytes or 29 x 3 = 87 bytes are no multiple of four. A reader that mixes up row
  // length and stride shows wrong pixels.
  const imaging::Raster bits = TestPicture(61, 23, 1);
  const imaging::Raster grey = TestPicture(37, 19, 8);
  const imaging::Raster colour = TestPicture(29, 17, 24);
  const std::string size1 = " /Width 61 /Height 23 /BitsPerComponent 1";
  // The DecodeParms dictionary is left open here, so that a case can add keys such as BlackIs1
  // before it closes it with ">>".
  const std::string ccitt = " /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 61 /Rows 23";
  const std::vector<std::uint8_t> jpeg = imaging::EncodeJpeg(colour, 80).bytes;
  const std::vector<std::uint8_t> jpx = FileBytes(PELORIN_TEST_DATA_DIR "/formats/jp2/p0_12.j2k");

  imaging::Raster lzw;
  lzw.width = 10;
  lzw.height = 1;
  lzw.bpp = 8;
  lzw.palette = grey.palette;
  // Ten samples and two bytes that pad the row to 12. The coded bytes of the "lzw" case below must
  // decode to the ten.
  lzw.pixels = {0x2D, 0x2D, 0x2D, 0x2D, 0x2D, 0x41, 0x2D, 0x2D, 0x2D, 0x42, 0, 0};
  // The indices stay those of `grey` and only the palette changes, so the indexed case can send
  // the samples of `grey` and still expect other colours.
  imaging::Raster indexed = grey;
  for (std::size_t i = 0; i < 256; ++i) indexed.palette[i] = {static_cast<std::uint8_t>(i), 40, static_cast<std::uint8_t>(255 - i), 0};
  std::string lookup;
  // The entries are written red, green, blue by member name, as an /Indexed table over DeviceRGB
  // needs them: 256 entries make 768 bytes.
  for (const auto& c : indexed.palette) lookup += {static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue)};

  std::vector<StreamCase> cases;
  cases.push_back({"group 4", size1 + " /ColorSpace /DeviceGray" + ccitt + " >>", Group4(bits), bits});
  // The two settings cancel out: BlackIs1 makes black pixels 1 instead of 0, and Decode [1 0]
  // turns 1 back into black. The same data must therefore give the same picture as the case
  // before.
  cases.push_back({"group 4 with BlackIs1 and Decode [1 0]", size1 + " /ColorSpace /DeviceGray /Decode [1 0]" + ccitt +
                   " /BlackIs1 true >>", Group4(bits), bits});
  cases.push_back({"group 3 one-dimensional", size1 + " /ColorSpace /DeviceGray /Filter /CCITTFaxDecode"
                   " /DecodeParms << /K 0 /Columns 61 /Rows 23 /EndOfLine true >>", Group3(bits, false), bits});
  // A positive K means mixed one- and two-dimensional rows. /Rows is left out, which PDF allows.
  cases.push_back({"group 3 two-dimensional", size1 + " /ColorSpace /DeviceGray /Filter /CCITTFaxDecode"
                   " /DecodeParms << /K 4 /Columns 61 /EndOfLine true >>", Group3(bits, true), bits});
  // A mask has no colour space: its 0 samples are painted in the current fill colour, which is
  // black as the page's content sets no other.
  cases.push_back({"group 4 image mask", " /Width 61 /Height 23 /ImageMask true" + ccitt + " >>", Group4(bits), bits});
#ifdef PELORIN_PDF_JBIG2
  cases.push_back({"jbig2", size1 + " /ColorSpace /DeviceGray /Filter /JBIG2Decode", Jbig2Page(bits), bits});
#endif
  // In `bits` a set bit is black while DeviceGray takes 1 as white, hence the Decode array.
  cases.push_back({"flate 1 bit", size1 + " /ColorSpace /DeviceGray /Decode [1 0] /Filter /FlateDecode",
                   Deflated(Samples(bits)), bits});
  cases.push_back({"flate grey", " /Width 37 /Height 19 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /FlateDecode",
                   Deflated(Samples(grey)), grey});
  cases.push_back({"flate indexed", " /Width 37 /Height 19 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 255 <" +
                   Hex(lookup) + ">] /Filter /FlateDecode", Deflated(Samples(grey)), indexed});
  // Filters apply in the order listed, so the hex digits are undone first. The parameters are an
  // array of the same length, with null for the filter that has none, and ">" ends the hex data.
  cases.push_back({"hex in front of group 4", size1 + " /ColorSpace /DeviceGray /Filter [/ASCIIHexDecode /CCITTFaxDecode]"
                   " /DecodeParms [null << /K -1 /Columns 61 /Rows 23 >>]", Hex(Group4(bits)) + ">", bits});
  cases.push_back({"flate colour", " /Width 29 /Height 17 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter [/FlateDecode]",
                   Deflated(Samples(colour)), colour});
  cases.push_back({"lzw", " /Width 10 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /LZWDecode",
                   std::string("\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01", 9), lzw});
  // The expected image is the JPEG as decoded directly, not `colour`, because the coding has
  // already changed the pixels.
  cases.push_back({"dct", " /Width 29 /Height 17 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /DCTDecode",
                   AsString(jpeg), imaging::DecodeJpeg(jpeg).image, true});
  cases.push_back({"jpx", " /Width 128 /Height 128 /Filter /JPXDecode", AsString(jpx), imaging::DecodeJpeg2000(jpx).image, true});
  return cases;
}

TEST(PdfPageReading, EachStreamKindGivesItsPixelsAndWritesBackOnTheSameLayout) {
#ifdef PELORIN_PDF_JBIG2
  // Registered here so that the JBIG2 case does not depend on whether another test has cleared the
  // decoder before.
  pdf::RegisterJbig2decDecoder();
#endif
  PdfFolder folder;
  const std::string pageKeys = "/MediaBox [0 0 500 700] /CropBox [10 20 490 680] /Rotate 180";
  for (StreamCase& c : StreamCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.expected.empty());
    const std::string path = folder.Write("in.pdf", OneImagePdf(c.imageDict, c.data, pageKeys,
                                                                "q 4 0 0 6 50 60 cm /Im0 Do Q"));
    const pdf::PdfDocument document(path);
    ASSERT_TRUE(document.ok()) << document.error();
    ASSERT_EQ(document.pageCount(), 1);
    pdf::ReadPage page = document.Page(0, 300, 300);
    ASSERT_TRUE(page.decoded.ok()) << page.decoded.error;
    EXPECT_TRUE(SameColours(page.decoded.image, c.expected));
    EXPECT_EQ(page.lossy, c.lossy);
    EXPECT_EQ(page.quarterTurns, 2);
    // The matrix draws the image 4 points wide, and a point is 1/72 inch: 61 pixels across give 61
    // x 18 = 1098 dpi.
    EXPECT_NEAR(page.decoded.image.xdpi, c.expected.width / (4 / 72.0), 0.01);

    const imaging::EncodeResult written = pdf::WritePagePdf(page.decoded.image, page.layout, {.lossy = c.lossy});
    ASSERT_TRUE(written.ok()) << written.error;
    const pdf::PdfDocument again(folder.Write("out.pdf", AsString(written.bytes)));
    ASSERT_TRUE(again.ok()) << again.error();
    const pdf::ReadPage reread = again.Page(0, 300, 300);
    ASSERT_TRUE(reread.decoded.ok()) << reread.decoded.error;
    // The layout must come back unchanged for lossy pages too, whose pixels are left out of the
    // comparison below.
    EXPECT_EQ(reread.layout.mediaBox, (pdf::Box{0, 0, 500, 700}));
    EXPECT_EQ(reread.layout.cropBox, (pdf::Box{10, 20, 490, 680}));
    EXPECT_EQ(reread.layout.rotate, 180);
    EXPECT_EQ(reread.layout.imageMatrix, (pdf::Matrix{4, 0, 0, 6, 50, 60}));
    if (!c.lossy) {
      EXPECT_TRUE(SameColours(reread.decoded.image, c.expected));
    }
  }
}

TEST(PdfPageReading, AnImageInsideFormsIsThePagesImageWhereTheFormsPutIt) {
  PdfFolder folder;
  const std::string grey = "/Width 4 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray";
  // Builds a page whose content draws form object 6. The form's resources name both the image,
  // object 5, and the form itself, so the content passed in decides whether it draws a picture or
  // recurses.
  const auto formPage = [&](const std::string& formContent) {
    return RawPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Fm0 6 0 R >> >>"
                   " /Contents 4 0 R >>",
                   StreamObject("<<", "q 2 0 0 2 10 10 cm /Fm0 Do Q"),
                   StreamObject("<< /Type /XObject /Subtype /Image " + grey, "abcdefgh"),
                   StreamObject("<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Matrix [1 0 0 1 5 5]"
                                " /Resources << /XObject << /Im0 5 0 R /Fm0 6 0 R >> >>",
                                formContent)});
  };
  const pdf::PdfDocument nested(folder.Write("form.pdf", formPage("q 100 0 0 50 0 0 cm /Im0 Do Q")));
  const pdf::ReadPage page = nested.Page(0, 300, 300);
  ASSERT_TRUE(page.decoded.ok()) << page.decoded.error;
  EXPECT_EQ(page.decoded.image.width, 4);
  // The three matrices multiply from the inside out: 100 x 50 is moved by the form's (5, 5), then
  // doubled and moved by the page's (10, 10). That gives 200 x 100 at 2 x 5 + 10 = 20.
  EXPECT_EQ(page.layout.imageMatrix, (pdf::Matrix{200, 0, 0, 100, 20, 20}));

  // A form that draws itself is no scanned image, and the scan of it ends.
  pdf::RegisterPageRenderer(nullptr);
  const pdf::PdfDocument looping(folder.Write("loop.pdf", formPage("/Fm0 Do")));
  EXPECT_NE(looping.Page(0, 300, 300).decoded.error.find("not one scanned image"), std::string::npos);
}

TEST(PdfPageReading, JbigTwoWithoutADecoderIsRefusedWithItsReason) {
  PdfFolder folder;
  // Clears whatever decoder an earlier test in the same process registered; otherwise the refusal
  // would not be about a missing decoder.
  pdf::RegisterJbig2Decoder(nullptr);
  const pdf::PdfDocument document(
      folder.Write("jbig2.pdf", OneImagePdf("/Width 8 /Height 8 /BitsPerComponent 1 /Filter /JBIG2Decode", "x")));
  EXPECT_NE(document.Page(0, 300, 300).decoded.error.find("JBIG2, which this build"), std::string::npos);
}

TEST(PdfPageReading, JoinedPagesKeepTheirOrderSizesAndTheSourcesInformation) {
  PdfFolder folder;
  std::vector<std::vector<std::uint8_t>> pages;
  for (int i = 0; i < 3; ++i) {
    imaging::Raster page = TestPicture(40 + i, 30, 1);
    // Resolutions of 72, 144 and 216 dpi with widths of 40, 41 and 42 pixels give pages 40, 20.5
    // and 14 points wide, so a swapped page shows in both its pixels and its size.
    page.xdpi = page.ydpi = 72.0 * (i + 1);
    pages.push_back(pdf::WritePagePdf(page, pdf::LayoutForImage(page)).bytes);
  }
  // A source of two pages with information and an outline whose second entry loops
  // back to the first, as a hostile file's may.
  const std::string pageKeys = "/Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R";
  const std::string source = folder.Write(
      "source.pdf",
      RawPdf({"<< /Type /Catalog /Pages 2 0 R /Outlines 7 0 R >>", "<< /Type /Pages /Kids [3 0 R 10 0 R] /Count 2 >>",
              "<< " + pageKeys + " >>", StreamObject("<<", "q 612 0 0 792 0 0 cm /Im0 Do Q"),
              StreamObject("<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "x"),
              "<< /Title (Forms) /Author (Clerk) >>", "<< /Type /Outlines /First 8 0 R /Last 9 0 R /Count 2 >>",
              "<< /Title (Part A) /Parent 7 0 R /Next 9 0 R /Dest [10 0 R /Fit] >>",
              "<< /Title (Part B) /Parent 7 0 R /Prev 8 0 R /Next 8 0 R /Dest [3 0 R /XYZ 0 792 0] >>",
              "<< " + pageKeys + " >>"},
             "/Info 6 0 R"));
  // The list gives, for each joined page, the zero-based source page it came from. Source page 1
  // appears twice, as joined pages 0 and 2.
  const pdf::PageSource from{source, {1, 0, 1}};
  const std::string path = folder.Write("joined.pdf", AsString(pdf::JoinPagePdfs(pages, &from).bytes));
  const pdf::PdfDocument joined(path);
  ASSERT_TRUE(joined.ok()) << joined.error();
  ASSERT_EQ(joined.pageCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const pdf::ReadPage page = joined.Page(i, 300, 300);
    ASSERT_TRUE(page.decoded.ok());
    EXPECT_EQ(page.decoded.image.width, 40 + i);
    EXPECT_NEAR(page.layout.mediaBox[2], (40.0 + i) / (i + 1), 1e-6);
    EXPECT_EQ(page.decoded.image.xdpi, 72.0 * (i + 1));
  }
  // qpdf opens the result directly here, since the information and the outline are checked as
  // objects of the file.
  QPDF written;
  written.processFile(path.c_str());
  EXPECT_EQ(written.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), "Forms");
  // Each entry points at the first written page of its own page.
  std::vector<QPDFOutlineObjectHelper> outline = QPDFOutlineDocumentHelper(written).getTopLevelOutlines();
  // Stops the test before the entries are indexed if the outline did not come through.
  ASSERT_GE(outline.size(), 2u);
  const std::vector<QPDFObjectHandle> pagesWritten = written.getAllPages();
  EXPECT_EQ(outline[0].getTitle(), "Part A");
  // Part A points at object 10, the second source page, first written as joined page 0; its later
  // copy, page 2, must not be chosen. Part B points at object 3, the first source page, which is
  // joined page 1. Comparing object numbers shows that the destinations are the written pages
  // themselves and not copies of them.
  EXPECT_EQ(outline[0].getDestPage().getObjGen(), pagesWritten[0].getObjGen());
  EXPECT_EQ(outline[1].getTitle(), "Part B");
  EXPECT_EQ(outline[1].getDestPage().getObjGen(), pagesWritten[1].getObjGen());
}

}  // namespace
}  // namespace pelorin::test
