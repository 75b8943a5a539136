// The floor under the tool's file path: the codec library alone decodes every 1-bit
// page given and encodes it again into a file, in one process, with nothing between
// the two. bench/tool_throughput.sh times it beside `pelorin` on the same pages.
//
//   codec_floor tiff|png OUT_DIR FILE...
//
// TIFF pages go through libtiff (read by scan line, written as Group 4); PNG pages
// through libpng (read whole, written with its default compression). Every input
// must be a 1-bit page; anything else is an error (exit status 1).
#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Carries one page from a reader to its writer: row y starts at pixels[y * rowBytes], so a row
// 2480 pixels wide takes 310 bytes. The resolutions stay at 300 unless ReadTiff finds them in the
// file; the PNG path leaves them alone.
struct Page {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t rowBytes = 0;
  std::vector<std::uint8_t> pixels;  // rows as the file holds them, 1 = black
  float xdpi = 300;
  float ydpi = 300;
};

// Keeps what follows the last slash: "in/a/p1.tif" with "out" becomes "out/p1.tif". Inputs that
// share a file name therefore share an output path, and the later one replaces the earlier.
std::string OutputPath(const std::string& dir, const std::string& input) {
  const std::size_t slash = input.find_last_of('/');
  return dir + "/" + (slash == std::string::npos ? input : input.substr(slash + 1));
}

bool ReadTiff(const char* path, Page& page) {
  TIFF* tif = TIFFOpen(path, "r");
  if (tif == nullptr) return false;
  std::uint16_t bits = 0;
  std::uint16_t samples = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &page.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &page.height);
  // A TIFF may omit both of these tags, and their default is 1. The defaulted getter fills that
  // in, so a page without them still passes the 1-bit test below.
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  // A missing tag leaves the field untouched, which is how 300 survives.
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &page.xdpi);
  TIFFGetField(tif, TIFFTAG_YRESOLUTION, &page.ydpi);
  bool ok = bits == 1 && samples == 1;
  page.rowBytes = static_cast<std::size_t>(TIFFScanlineSize64(tif));
  if (ok) page.pixels.resize(page.rowBytes * page.height);
  // The first scan line that fails ends the loop, and a page of the wrong format never enters it;
  // either way control still reaches TIFFClose.
  for (std::uint32_t y = 0; ok && y < page.height; ++y)
    ok = TIFFReadScanline(tif, page.pixels.data() + y * page.rowBytes, y, 0) >= 0;
  TIFFClose(tif);
  return ok;
}

bool WriteTiff(const std::string& path, const Page& page) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) return false;
  // All tags go in before the first scan line, because libtiff settles the codec and the strip
  // layout when writing starts.
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  // One strip holds the whole page. Group 4 codes each row against the one above and starts afresh
  // at every strip, so more strips would change both the work and the file size.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, page.height);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, page.xdpi);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, page.ydpi);
  bool ok = true;
  for (std::uint32_t y = 0; ok && y < page.height; ++y)
    ok = TIFFWriteScanline(tif, const_cast<std::uint8_t*>(page.pixels.data() + y * page.rowBytes), y, 0) >= 0;
  TIFFClose(tif);
  return ok;
}

bool ReadPng(const char* path, Page& page) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  // libpng reports an error by jumping back here with a nonzero value, which skips the block and
  // goes on to the cleanup. `ok` is set before this point and turns true only after the last
  // libpng call in the block, so a jump always leaves it false.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    page.width = png_get_image_width(png, info);
    page.height = png_get_image_height(png, info);
    if (png_get_bit_depth(png, info) == 1 && png_get_channels(png, info) == 1) {
      page.rowBytes = png_get_rowbytes(png, info);
      page.pixels.resize(page.rowBytes * page.height);
      std::vector<png_bytep> rows(page.height);
      // The row pointers lead straight into page.pixels, so libpng decodes in place and no second
      // copy is made.
      for (std::uint32_t y = 0; y < page.height; ++y) rows[y] = page.pixels.data() + y * page.rowBytes;
      png_read_image(png, rows.data());
      // Reads on past the image data, so an error in the closing chunks fails the page too.
      png_read_end(png, nullptr);
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return ok;
}

bool WritePng(const std::string& path, const Page& page) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, page.width, page.height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < page.height; ++y) png_write_row(png, page.pixels.data() + y * page.rowBytes);
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // Buffered output may reach the disk only at fclose, so its result counts as well. It stands
  // first in the expression so that the file is closed even when `ok` is false.
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (std::strcmp(argv[1], "tiff") != 0 && std::strcmp(argv[1], "png") != 0)) {
    std::fprintf(stderr, "usage: codec_floor tiff|png OUT_DIR FILE...\n");
    return 2;
  }
  const bool tiff = std::strcmp(argv[1], "tiff") == 0;
  // Silences libtiff's warnings only; its error messages still appear.
  TIFFSetWarningHandler(nullptr);
  for (int i = 3; i < argc; ++i) {
    // A fresh page for each input, so no size or resolution carries over from the one before.
    Page page;
    const std::string out = OutputPath(argv[2], argv[i]);
    // The writer runs only after a successful read, so a refused page creates no output file.
    const bool ok = tiff ? ReadTiff(argv[i], page) && WriteTiff(out, page) : ReadPng(argv[i], page) && WritePng(out, page);
    if (!ok) {
      std::fprintf(stderr, "codec_floor: %s is not a 1-bit page that can be copied\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
