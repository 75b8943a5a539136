/*
 * Reads a PNG held in memory into a Raster and writes a Raster out as PNG bytes, both through
 * libpng. Decoding first runs a guarded step that reads the header and fills a PngPlan, then
 * checks sizes and allocates, then runs a second guarded step that reads the rows; StoreRow
 * converts the layouts a Raster cannot hold directly. Encoding builds its palette and buffers
 * first and does all the writing in one guarded step. libpng errors leave such a step by a jump
 * that skips destructors, so sessions, vectors and the plan belong to the code around it.
 */
#include "image/codecs/png_codec.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "image/codecs/png_error_manager.h"
#include "image/codecs/internal/encodable_raster.h"
#include "image/codecs/internal/raster_building.h"
#include "image/raster_access.h"

#include "image/codecs/internal/decode_failure.h"
#include "image/out_of_memory.h"
#include "image/resolution_units.h"

namespace pelorin::imaging {
namespace {

using png_detail::OnPngError;
using png_detail::OnPngWarning;
using png_detail::PngErrorManager;
using png_detail::RunPngGuarded;


// Deflate cannot expand its input more than 1032 times.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// A clause about the file; RunDecoder gives it the form of every decoder message.
DecodeResult DecodeFailure(const std::string& what) { return {{}, what}; }
EncodeResult EncodeFailure(const std::string& what) { return {{}, "PNG: " + what}; }
EncodeResult EncoderShortOfMemory() { return {{}, OutOfMemoryMessage("the PNG image cannot be encoded"), ImageError::kOutOfMemory}; }

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Sum of the lengths of the IDAT chunks, walking the chunk headers up to IEND or the
// end of the bytes.
std::uint64_t CompressedImageBytes(std::span<const std::uint8_t> bytes) {
  // Starts at 8, just after the signature. A chunk is a 4-byte length, a 4-byte type, its data and
  // a 4-byte CRC, so an IDAT of 100 bytes moves the position on by 112.
  std::uint64_t total = 0;
  std::size_t position = 8;
  // The size is tested first because bytes.size() - 8 would wrap around for a shorter input.
  while (bytes.size() >= 8 && position <= bytes.size() - 8) {
    std::uint64_t length = BigEndian32(&bytes[position]);
    const std::uint8_t* type = &bytes[position + 4];
    if (std::memcmp(type, "IDAT", 4) == 0) total += length;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    // A length beyond the file's size is cut to that size: still enough to end the loop, and it
    // fits std::size_t on every platform.
    position += 12 + static_cast<std::size_t>(std::min<std::uint64_t>(length, bytes.size()));
  }
  return total;
}

// libpng keeps a pointer to this from the header step to the row step, so it must outlive both.
// position never exceeds size.
struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, std::size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Comparing with the bytes left avoids the overflow that position + count could have. png_error
  // does not return, so the copy runs only when all the bytes are there.
  if (count > reader->size - reader->position) png_error(png, kTruncatedClause.data());
  std::memcpy(out, reader->data + reader->position, count);
  reader->position += count;
}

// Owns libpng's read structures. The error manager is handed over by address and must outlive the
// session, so it is declared first. Either creation may give null; callers test ready() before
// using the pointers.
class PngReadSession {
 public:
  explicit PngReadSession(PngErrorManager& errors) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  // Runs on every return from the decoder, also after a guarded step was left by a jump, because
  // the session lives outside the steps. It copes with a half-built session: the info pointer is
  // passed only when it exists.
  ~PngReadSession() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngReadSession(const PngReadSession&) = delete;
  PngReadSession& operator=(const PngReadSession&) = delete;

  bool ready() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// How the rows libpng delivers become Raster rows.
enum class RowLayout {
  kIndexed,      // indices of the Raster's depth, as they stand
  kIndexed2Bit,  // one byte per pixel of a 2-bit image, packed into 4-bit indices
  kBgr,          // three bytes per pixel, blue first
  kBgrAlpha,     // four bytes per pixel, split into colour and alpha
};

// What the header says and what the decoder makes of it; trivially destructible so
// that it can be filled inside a guarded step.
struct PngPlan {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  int interlace = 0;
  int passes = 1;
  // Bytes in a row after the transformations, not as stored in the file: 400 for 100 pixels
  // delivered with alpha.
  std::size_t rowBytes = 0;
  RowLayout layout = RowLayout::kBgr;
  // The Raster's depth. The two BGR layouts keep 24; the indexed ones replace it with
  // IndexedDepth.
  int bpp = 24;
  int transparentIndex = -1;
  bool hasTransparentColor = false;
  RgbQuad transparentColor;
  int paletteCount = 0;
  // A copy, because the array png_get_PLTE hands out belongs to libpng.
  png_color palette[256] = {};
  bool greyPalette = false;
  double xdpi = 96.0;
  double ydpi = 96.0;
  bool dpiFromFile = false;
};

// The Raster depth for an indexed PNG depth: 1, 4 and 8 stay, 2 becomes 4 (StoreRow repacks it),
// and 16 becomes 8 to match the scaling that PlanTransforms requests.
int IndexedDepth(int bitDepth) { return bitDepth == 2 ? 4 : std::min(bitDepth, 8); }

// Chooses the layout and asks libpng for the matching transformations. Runs inside a
// guarded step.
void PlanTransforms(png_structp png, png_infop info, PngPlan& plan) {
  png_bytep transAlpha = nullptr;
  int transCount = 0;
  png_color_16p transColor = nullptr;
  const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0 &&
                       png_get_tRNS(png, info, &transAlpha, &transCount, &transColor) != 0;
  const bool wide = plan.bitDepth == 16;
  // Scales with rounding instead of dropping the low byte: 0x01FF (511) becomes 2, since 511 / 257
  // is 1.99, where cutting would give 1.
  if (wide) png_set_scale_16(png);

  switch (plan.colorType) {
    case PNG_COLOR_TYPE_PALETTE: {
      png_colorp colours = nullptr;
      int count = 0;
      if (png_get_PLTE(png, info, &colours, &count) == 0) png_error(png, "the palette is missing");
      plan.paletteCount = std::min(count, 256);
      std::copy_n(colours, plan.paletteCount, plan.palette);
      int clear = -1;
      int clearCount = 0;
      bool partial = false;
      for (int i = 0; hasTrns && i < transCount && i < plan.paletteCount; ++i) {
        if (transAlpha[i] == 0) {
          clear = i;
          ++clearCount;
        } else if (transAlpha[i] != 255) {
          partial = true;
        }
      }
      // A Raster can mark one index as transparent, no more. Alphas 255, 0, 255 keep the image
      // indexed with transparentIndex 1; two zeros, or a single value such as 128, need a full
      // alpha channel, so the palette is expanded to colour.
      if (partial || clearCount > 1) {
        png_set_palette_to_rgb(png);
        png_set_tRNS_to_alpha(png);
        png_set_bgr(png);
        plan.layout = RowLayout::kBgrAlpha;
        break;
      }
      plan.transparentIndex = clear;
      plan.bpp = IndexedDepth(plan.bitDepth);
      plan.layout = plan.bitDepth == 2 ? RowLayout::kIndexed2Bit : RowLayout::kIndexed;
      break;
    }
    case PNG_COLOR_TYPE_GRAY:
      // The key is a 16-bit value, and several 16-bit greys share one 8-bit grey after scaling.
      // libpng compares at full depth before it scales, so only exact matches become transparent.
      // No blue-red swap is needed, as the three samples are equal.
      if (wide && hasTrns) {
        png_set_gray_to_rgb(png);
        png_set_tRNS_to_alpha(png);
        plan.layout = RowLayout::kBgrAlpha;
        break;
      }
      plan.greyPalette = true;
      plan.bpp = IndexedDepth(plan.bitDepth);
      plan.layout = plan.bitDepth == 2 ? RowLayout::kIndexed2Bit : RowLayout::kIndexed;
      // The grey palette is in level order, so the key's grey level is also its index: level 2 of
      // a 2-bit image is index 2. A key outside the depth's range matches no pixel and is ignored.
      if (hasTrns && transColor && transColor->gray < (1u << std::min(plan.bitDepth, 8))) {
        plan.transparentIndex = transColor->gray;
      }
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_gray_to_rgb(png);
      plan.layout = RowLayout::kBgrAlpha;
      break;
    case PNG_COLOR_TYPE_RGB:
      png_set_bgr(png);
      // As with 16-bit grey, the key has to be matched before scaling, which takes an alpha
      // channel. An 8-bit key fits a RgbQuad exactly and is kept as the transparent colour.
      if (hasTrns && wide) {
        png_set_tRNS_to_alpha(png);
        plan.layout = RowLayout::kBgrAlpha;
      } else {
        plan.layout = RowLayout::kBgr;
        if (hasTrns && transColor) {
          plan.hasTransparentColor = true;
          plan.transparentColor = {static_cast<std::uint8_t>(transColor->blue),
                                   static_cast<std::uint8_t>(transColor->green),
                                   static_cast<std::uint8_t>(transColor->red), 0};
        }
      }
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      png_set_bgr(png);
      plan.layout = RowLayout::kBgrAlpha;
      break;
    default:
      png_error(png, "unknown colour type");
  }
  // Makes libpng deliver one index per byte, the form StoreRow expects for this layout.
  if (plan.layout == RowLayout::kIndexed2Bit) png_set_packing(png);

  png_uint_32 xppm = 0;
  png_uint_32 yppm = 0;
  int unit = 0;
  // With any other unit pHYs gives only an aspect ratio, so it sets no resolution. 3780 pixels per
  // metre are about 96 dpi.
  if (png_get_pHYs(png, info, &xppm, &yppm, &unit) != 0 && unit == PNG_RESOLUTION_METER && xppm > 0 && yppm > 0) {
    plan.xdpi = DpiFrom(xppm, ResolutionUnit::kMetre);
    plan.ydpi = DpiFrom(yppm, ResolutionUnit::kMetre);
    plan.dpiFromFile = true;
  }
  // Has to come before png_read_update_info, which fixes the transformations; only after that does
  // png_get_rowbytes give the size of the rows as delivered. The pass count is 7 for an interlaced
  // file and 1 otherwise.
  plan.passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  plan.rowBytes = png_get_rowbytes(png, info);
}

// Copies one row as libpng delivered it into row y of the image.
void StoreRow(const PngPlan& plan, const std::uint8_t* source, Raster& image, std::int32_t y) {
  std::uint8_t* target = image.row(y);
  switch (plan.layout) {
    case RowLayout::kIndexed:
    case RowLayout::kBgr:
      std::memcpy(target, source, plan.rowBytes);
      break;
    case RowLayout::kIndexed2Bit:
      for (std::int32_t x = 0; x < image.width; ++x) {
        const std::uint8_t index = source[x] & 0x0F;
        // The even pixel takes the high half of the byte: indices 1 and 3 give 0x13. The bits are
        // ORed in, so the row must be zero beforehand and stored only once.
        target[x / 2] |= (x % 2 == 0) ? static_cast<std::uint8_t>(index << 4) : index;
      }
      break;
    case RowLayout::kBgrAlpha: {
      // Alpha is a separate plane of one byte per pixel without row padding, unlike the pixel
      // rows.
      std::uint8_t* alpha = image.alpha.data() + static_cast<std::size_t>(y) * image.width;
      for (std::int32_t x = 0; x < image.width; ++x) {
        std::memcpy(target + 3 * x, source + 4 * x, 3);
        alpha[x] = source[4 * x + 3];
      }
      break;
    }
  }
}

void FillPalette(const PngPlan& plan, Raster& image) {
  // The palette has the full size for the Raster's depth. A 2-bit file fills at most 4 of its 16
  // entries; the others keep the default colour.
  image.palette.assign(std::size_t{1} << image.bpp, RgbQuad{});
  if (plan.greyPalette) {
    const int levels = 1 << std::min(plan.bitDepth, 8);
    for (int i = 0; i < levels; ++i) {
      // The division is exact at each depth: steps of 255, 85, 17 and 1 for 2, 4, 16 and 256
      // levels. Four levels give 0, 85, 170 and 255.
      const auto grey = static_cast<std::uint8_t>(i * 255 / (levels - 1));
      image.palette[i] = {grey, grey, grey, 0};
    }
    return;
  }
  for (int i = 0; i < plan.paletteCount && i < static_cast<int>(image.palette.size()); ++i) {
    image.palette[i] = {plan.palette[i].blue, plan.palette[i].green, plan.palette[i].red, 0};
  }
}

// The size the IHDR chunk declares, when the file begins with one, so that a page over
// the limits is named as too large before libpng refuses its header as invalid.
std::string SizeRefusal(std::span<const std::uint8_t> bytes) {
  // Signature (8), chunk length (4) and type (4) put the width at offset 16 and the height at 20,
  // so 24 bytes are needed. An empty result means no refusal; anything malformed is left for
  // libpng to report.
  if (bytes.size() < 24 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return {};
  const std::uint32_t width = BigEndian32(&bytes[16]);
  const std::uint32_t height = BigEndian32(&bytes[20]);
  // Tests the sides only. The pixel count is tested in DecodeChecked once the header has been
  // read.
  if (width <= kMaxDimension && height <= kMaxDimension) return {};
  return TooLargeClause(width, height);
}

// The clause for image data that broke off, with libpng's own words when they add any.
std::string BrokenDataClause(const char* libraryMessage) {
  // ReadFromMemory raises this very clause when the bytes run out; it is then returned once
  // instead of being repeated in brackets.
  if (kTruncatedClause == libraryMessage) return std::string(kTruncatedClause);
  return std::string(kTruncatedClause) + " (" + libraryMessage + ")";
}

// Goes from cheap checks to costly ones: signature, declared size, header, limits, amount of data,
// and only then the pixel allocation. All C++ allocation sits between the two guarded steps, where
// no jump can skip a destructor.
DecodeResult DecodeChecked(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return DecodeFailure("not a PNG file");
  if (std::string refusal = SizeRefusal(bytes); !refusal.empty()) return TooLargeResult(refusal);
  PngErrorManager errors;
  PngReadSession session(errors);
  if (!session.ready()) return {{}, "not enough memory to start decoding", false, ImageError::kOutOfMemory};
  png_structp png = session.png();
  png_infop info = session.info();
  MemoryReader reader{bytes.data(), bytes.size(), 0};
  PngPlan plan;

  // Captures by reference only, so it stays trivially destructible, and what it writes to the plan
  // is still there after a jump.
  auto readHeader = [&] {
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_set_user_limits(png, static_cast<png_uint_32>(kMaxDimension), static_cast<png_uint_32>(kMaxDimension));
    png_read_info(png, info);
    png_get_IHDR(png, info, &plan.width, &plan.height, &plan.bitDepth, &plan.colorType, &plan.interlace, nullptr,
                 nullptr);
    PlanTransforms(png, info, plan);
  };
  if (!RunPngGuarded(errors, readHeader)) return DecodeFailure(errors.message);

  const std::int64_t pixels = std::int64_t{plan.width} * plan.height;
  if (plan.width == 0 || plan.height == 0) return DecodeFailure("the image is empty");
  if (plan.width > kMaxDimension || plan.height > kMaxDimension || pixels > kMaxPixelCount) {
    return TooLargeResult(TooLargeClause(plan.width, plan.height));
  }
  const int channels = plan.colorType == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                       : plan.colorType == PNG_COLOR_TYPE_RGB        ? 3
                       : plan.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                     : 1;
  // A lower bound: it leaves out the filter byte of each row and rounds partial bytes down, so a
  // valid file is not refused.
  const std::uint64_t leastImageData =
      static_cast<std::uint64_t>(plan.height) * (static_cast<std::uint64_t>(plan.width) * channels * plan.bitDepth / 8);
  // Runs before the pixels are allocated. A 1000 x 1000 RGB image at 8 bits needs 3,000,000 bytes,
  // so 2906 bytes of IDAT pass and 2905 are refused; the extra ratio is slack for rounding.
  if (CompressedImageBytes(bytes) * kMaxDeflateRatio + kMaxDeflateRatio < leastImageData) {
    return DecodeFailure("the image data is too short for a " + std::to_string(plan.width) + " x " +
                         std::to_string(plan.height) + " image");
  }

  DecodeResult result;
  Raster& image = result.image;
  image.width = static_cast<std::int32_t>(plan.width);
  image.height = static_cast<std::int32_t>(plan.height);
  image.bpp = plan.bpp;
  // The zeros matter: StoreRow ORs 4-bit indices into these rows.
  image.pixels.assign(static_cast<std::size_t>(image.stride() * image.height), 0);
  if (plan.layout == RowLayout::kBgrAlpha) image.alpha.assign(static_cast<std::size_t>(pixels), 255);
  if (image.bpp <= 8) FillPalette(plan, image);
  image.transparentIndex = plan.transparentIndex;
  if (plan.hasTransparentColor) image.transparentColor = plan.transparentColor;
  if (plan.dpiFromFile) SetTaggedResolution(image, plan.xdpi, plan.ydpi);

  const bool direct = plan.layout == RowLayout::kIndexed || plan.layout == RowLayout::kBgr;
  // Each pass of an interlaced file fills in some pixels and leaves the others as they were, so a
  // row's memory must last through all passes. Direct layouts use the image itself for that; the
  // others need a buffer for the whole image and are converted at the end.
  const bool wholeImage = !direct && plan.passes > 1;
  std::vector<std::uint8_t> staging(plan.rowBytes * (wholeImage ? plan.height : 1));
  // Lives outside the guarded step so that the count survives a jump. If reading row 40 fails it
  // is 40: rows 0 to 39 are complete.
  png_uint_32 rowsDone = 0;  // rows complete in the image, for a file of one pass
  auto readRows = [&] {
    for (int pass = 0; pass < plan.passes; ++pass) {
      // libpng expects a call for each row in each pass, even for rows to which a pass adds
      // nothing.
      for (png_uint_32 y = 0; y < plan.height; ++y) {
        std::uint8_t* row =
            direct ? image.row(static_cast<std::int32_t>(y)) : staging.data() + (wholeImage ? y * plan.rowBytes : 0);
        png_read_row(png, row, nullptr);
        if (!direct && !wholeImage) StoreRow(plan, row, image, static_cast<std::int32_t>(y));
        rowsDone = y + 1;
      }
    }
  };
  if (!RunPngGuarded(errors, readRows)) {
    // Rows of an interlaced file are complete only after its last pass.
    if (plan.passes > 1 || rowsDone == 0) return IncompleteResult({}, BrokenDataClause(errors.message));
    PaintRowsWhite(image, static_cast<std::int32_t>(rowsDone));
    return IncompleteResult(std::move(image), BrokenDataClause(errors.message));
  }
  if (wholeImage) {
    for (png_uint_32 y = 0; y < plan.height; ++y) {
      StoreRow(plan, staging.data() + y * plan.rowBytes, image, static_cast<std::int32_t>(y));
    }
  }
  // png_read_end is not called, so chunks after the image data are not read and damage in them
  // does not affect a complete image.
  return result;
}

// The writing counterpart of PngReadSession, with the same rules: the error manager must outlive
// it, and ready() comes before any use.
class PngWriteSession {
 public:
  explicit PngWriteSession(PngErrorManager& errors) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngWriteSession() { png_destroy_write_struct(&png_, info_ ? &info_ : nullptr); }
  PngWriteSession(const PngWriteSession&) = delete;
  PngWriteSession& operator=(const PngWriteSession&) = delete;

  bool ready() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// The output grows in a buffer that the encoder owns; the guarded write step only
// appends to it through this plain pointer.
struct MemoryWriter {
  std::vector<std::uint8_t>* bytes;
  // Lets EncodePng tell a shortage of memory from other libpng errors, since both arrive as the
  // same failed step.
  bool outOfMemory;
};

// Appends one block to the output. An exception must not travel through libpng's C frames, so it
// is caught here and turned into a libpng error. That error is raised after the handler has ended,
// because jumping out of a catch block would skip the clean-up of the exception.
void WriteToMemory(png_structp png, png_bytep data, std::size_t count) {
  auto* writer = static_cast<MemoryWriter*>(png_get_io_ptr(png));
  try {
    writer->bytes->insert(writer->bytes->end(), data, data + count);
  } catch (const std::bad_alloc&) {
    writer->outOfMemory = true;
  }
  if (writer->outOfMemory) png_error(png, "not enough memory for the file");
}

// A memory buffer has nothing to flush, but the function must exist: given null, libpng would use
// its default, which treats the io pointer as a FILE.
void FlushMemory(png_structp /*png*/) {}

// Returns an empty string when the image can be written, otherwise the clause for the error text.
// EncodePng calls it before touching any pixel.
std::string CheckEncodable(const Raster& image) {
  if (std::string problem = WhyNotEncodable(image); !problem.empty()) return problem;
  if (image.width > kMaxDimension || image.height > kMaxDimension) return "the image is too large";
  // The encoder finds a row's alpha at y * width, so any other size would make it read the wrong
  // values or run past the end.
  if (!image.alpha.empty() && image.alpha.size() != static_cast<std::size_t>(image.width) * image.height) {
    return "the alpha channel does not match the image size";
  }
  return {};
}

}  // namespace

DecodeResult DecodePng(std::span<const std::uint8_t> bytes, const DecodeOptions& /*options*/) {
  return RunDecoder("PNG", [&] { return DecodeChecked(bytes); });
}

// Writes palette, RGB or RGBA form, not interlaced. The outer try catches a failed allocation of
// the palette and row buffers; failures while the output grows come back through the guarded step.
EncodeResult EncodePng(const Raster& image) {
  if (std::string problem = CheckEncodable(image); !problem.empty()) return EncodeFailure(problem);
  try {
    PngErrorManager errors;
    PngWriteSession session(errors);
    if (!session.ready()) return EncoderShortOfMemory();
    png_structp png = session.png();
    png_infop info = session.info();

    // An indexed image with an alpha channel has no PNG form of its own depth: it is
    // written as RGBA so that no alpha value is lost.
    const bool withAlpha = !image.alpha.empty();
    const bool indexed = image.bpp <= 8 && !withAlpha;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    if (indexed) {
      for (const RgbQuad& entry : image.palette) palette.push_back({entry.red, entry.green, entry.blue});
      if (image.transparentIndex >= 0 && image.transparentIndex < static_cast<int>(palette.size())) {
        // tRNS lists alphas from entry 0 up, and entries beyond its end count as opaque, so the
        // list can stop at the transparent one: index 3 gives 255, 255, 255, 0.
        paletteAlpha.assign(static_cast<std::size_t>(image.transparentIndex) + 1, 255);
        paletteAlpha.back() = 0;
      }
    }
    // Allocated out here because the guarded step may be left by a jump. It stays empty without
    // alpha, when rows go to libpng straight from the image.
    std::vector<std::uint8_t> rowBuffer(withAlpha ? static_cast<std::size_t>(image.width) * 4 : 0);
    std::vector<std::uint8_t> bytes;
    MemoryWriter writer{&bytes, false};

    auto write = [&] {
      png_set_write_fn(png, &writer, WriteToMemory, FlushMemory);
      const int colourType = withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA
                             : indexed ? PNG_COLOR_TYPE_PALETTE
                                       : PNG_COLOR_TYPE_RGB;
      png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
                   indexed ? image.bpp : 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                   PNG_FILTER_TYPE_DEFAULT);
      if (indexed) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (!paletteAlpha.empty()) {
          png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
        }
      } else if (!withAlpha && image.transparentColor) {
        png_color_16 colour{};
        colour.red = image.transparentColor->red;
        colour.green = image.transparentColor->green;
        colour.blue = image.transparentColor->blue;
        // Reached only for 24-bit images without alpha: PNG does not allow tRNS together with an
        // alpha channel, so an RGBA file carries the alpha values alone.
        png_set_tRNS(png, info, nullptr, 0, &colour);
      }
      // Both resolutions must be usable, or pHYs is left out altogether.
      if (IsTaggedResolution(image.xdpi) && IsTaggedResolution(image.ydpi)) {
        png_set_pHYs(png, info, PixelsPerMetreFrom(image.xdpi), PixelsPerMetreFrom(image.ydpi), PNG_RESOLUTION_METER);
      }
      png_write_info(png, info);
      // The Raster stores blue first and PNG wants red first. RGBA rows are assembled red first
      // below, and indices have no colour order, so neither may be swapped.
      if (!withAlpha && !indexed) png_set_bgr(png);
      for (std::int32_t y = 0; y < image.height; ++y) {
        if (!withAlpha) {
          png_write_row(png, image.row(y));
          continue;
        }
        const std::uint8_t* alpha = image.alpha.data() + static_cast<std::size_t>(y) * image.width;
        for (std::int32_t x = 0; x < image.width; ++x) {
          // PixelColour gives the colour at any depth, which is how an indexed image with alpha
          // becomes RGBA.
          const RgbQuad colour = PixelColour(image, x, y);
          rowBuffer[4 * x] = colour.red;
          rowBuffer[4 * x + 1] = colour.green;
          rowBuffer[4 * x + 2] = colour.blue;
          rowBuffer[4 * x + 3] = alpha[x];
        }
        png_write_row(png, rowBuffer.data());
      }
      png_write_end(png, nullptr);
    };
    // After a failure the bytes written so far are dropped; a partial file is not returned.
    if (!RunPngGuarded(errors, write)) {
      return writer.outOfMemory ? EncoderShortOfMemory() : EncodeFailure(errors.message);
    }
    return {std::move(bytes), {}};
  } catch (const std::bad_alloc&) {
    return EncoderShortOfMemory();
  }
}

}  // namespace pelorin::imaging
