// The floor under the tool's file path: the codec library alone decodes every page
// given and encodes it again into a file, in one process, with nothing between the
// two but what a 1-bit file needs. bench/tool_throughput.sh and bench/scan_throughput.sh
// time it beside `pelorin` on the same pages.
//
//   codec_floor tiff|png|jpeg OUT_DIR FILE...
//
// TIFF pages go through libtiff (read by scan line, written as Group 4); PNG pages
// through libpng (read whole, written with its default compression); both must be
// 1-bit pages. JPEG pages (grey or colour) go through libjpeg in their own colour
// space, each row turned black where its luma is below the middle as it is read, and
// are written as a 1-bit PNG named by the input's stem.
// Anything else is an error (exit status 1).
#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// After <cstdio>: jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>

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

struct JpegErrorExit {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

bool ReadJpegAsBits(const char* path, Page& page) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  jpeg_decompress_struct cinfo;
  JpegErrorExit error;
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<JpegErrorExit*>(common->err)->jump, 1); };
  std::vector<std::uint8_t> row;
  bool ok = false;
  jpeg_create_decompress(&cinfo);
  if (setjmp(error.jump) == 0) {
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    const bool grey = cinfo.num_components == 1;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    page.width = cinfo.output_width;
    page.height = cinfo.output_height;
    page.rowBytes = (page.width + 7) / 8;
    page.pixels.assign(page.rowBytes * page.height, 0);
    if (cinfo.density_unit == 1 && cinfo.X_density > 0 && cinfo.Y_density > 0) {
      page.xdpi = cinfo.X_density;
      page.ydpi = cinfo.Y_density;
    }
    const unsigned channels = static_cast<unsigned>(cinfo.output_components);
    row.resize(static_cast<std::size_t>(page.width) * channels);
    while (cinfo.output_scanline < cinfo.output_height) {
      std::uint8_t* bits = page.pixels.data() + cinfo.output_scanline * page.rowBytes;
      JSAMPROW samples = row.data();
      jpeg_read_scanlines(&cinfo, &samples, 1);
      for (std::uint32_t x = 0; x < page.width; ++x) {
        const std::uint8_t* p = row.data() + x * channels;
        const unsigned luma = channels == 1 ? p[0] : (77u * p[0] + 150u * p[1] + 29u * p[2]) >> 8;
        // PNG grey: 0 is black, so a dark pixel leaves its bit clear.
        if (luma >= 128) bits[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
      }
    }
    jpeg_finish_decompress(&cinfo);
    ok = true;
  }
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return ok;
}

std::string PngPath(const std::string& dir, const std::string& input) {
  std::string path = OutputPath(dir, input);
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && dot > path.find_last_of('/')) path.erase(dot);
  return path + ".png";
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
  const std::string mode = argc >= 4 ? argv[1] : "";
  if (mode != "tiff" && mode != "png" && mode != "jpeg") {
    std::fprintf(stderr, "usage: codec_floor tiff|png|jpeg OUT_DIR FILE...\n");
    return 2;
  }
  TIFFSetWarningHandler(nullptr);
  for (int i = 3; i < argc; ++i) {
    Page page;
    bool ok = false;
    if (mode == "tiff") ok = ReadTiff(argv[i], page) && WriteTiff(OutputPath(argv[2], argv[i]), page);
    if (mode == "png") ok = ReadPng(argv[i], page) && WritePng(OutputPath(argv[2], argv[i]), page);
    if (mode == "jpeg") ok = ReadJpegAsBits(argv[i], page) && WritePng(PngPath(argv[2], argv[i]), page);
    if (!ok) {
      std::fprintf(stderr, "codec_floor: %s is not a page that can be copied (TIFF and PNG: 1-bit)\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
