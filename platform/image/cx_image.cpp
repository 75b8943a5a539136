/*
 * Holds one image in raster_ and moves it between files, global memory handles and in-place
 * conversions, leaving the format work to the codec, format-table and conversion functions. Load
 * picks a decoder by format code or by content and fills raster_ only after its checks have
 * passed; Save goes the other way, from extension to encoder to file. Failures are kept as a text
 * and a kind in lastError_ and lastErrorKind_, and loading, copying, reducing, blending and saving
 * turn std::bad_alloc into such a failure.
 */
#include "image/cx_image.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <utility>
#include <vector>

#include "image/codecs/dib_codec.h"
#include "image/file_io.h"
#include "image/format_codes.h"
#include "image/format_recognition.h"
#include "image/image_formats.h"
#include "image/out_of_memory.h"
#include "image/raster_conversion.h"
#include "image/safe_file_writer.h"

namespace pelorin::imaging {
namespace {

constexpr RgbQuad kBlack{0, 0, 0, 0};
constexpr RgbQuad kWhite{255, 255, 255, 0};
constexpr char kUnrecognisedContent[] = "The file's content is not in an image format that can be opened.";

// The lower bound keeps the result from rounding to 0: 0.5 gives 1, 0.49 gives 96. The upper bound
// is the largest 32-bit long, so the cast cannot overflow, and NaN or infinity is caught before
// it.
long RoundedDpi(double dpi) {
  if (!std::isfinite(dpi) || dpi < 0.5 || dpi > 2147483647.0) return 96;
  return static_cast<long>(std::floor(dpi + 0.5));
}

// The extensions an image can be saved under, for the message that refuses another.
std::string SavableExtensions() {
  std::vector<std::string_view> extensions;
  for (const ImageFormat& format : ImageFormats())
    if (format.encoder != nullptr)
      for (const FormatExtension& extension : format.extensions) extensions.push_back(extension.text);
  std::string list;
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    // The last separator differs, so three entries read ".a, .b or .c" and a single one stands
    // alone.
    list += i == 0 ? "" : i + 1 == extensions.size() ? " or " : ", ";
    list += '.';
    list += extensions[i];
  }
  return list;
}

// Expects the extension without its dot. Encoders take a span of pages, so the one raster is
// passed as a span of length 1.
EncodeResult EncodeForExtension(const Raster& image, const std::string& extension) {
  if (extension.empty()) return {{}, "The file name has no extension to choose the image format by."};
  const ImageFormat* format = FindExtension(extension).format;
  if (format == nullptr || format->encoder == nullptr) {
    return {{}, "Images can be saved as " + SavableExtensions() + ", not as \"." + extension + "\"."};
  }
  return format->encoder(std::span<const Raster>(&image, 1));
}

}  // namespace

CxImage::CxImage(std::uint32_t /*formatCode*/) {}

// Text and kind change together; kNone with an empty text clears an earlier failure.
void CxImage::SetLastError(ImageError kind, std::string text) {
  lastError_ = std::move(text);
  lastErrorKind_ = kind;
}

void CxImage::ShortOfMemory() {
  SetLastError(ImageError::kOutOfMemory, OutOfMemoryMessage("the image does not fit in memory"));
}

CxImage::CxImage(const std::string& path, std::uint32_t formatCode, int pageIndex, IncompleteData incomplete) {
  try {
    Load(path, formatCode, pageIndex, incomplete);
  } catch (const std::bad_alloc&) {
    raster_ = {};
    ShortOfMemory();
  }
}

CxImage::CxImage(Raster image) : raster_(std::move(image)) {}

void CxImage::Load(const std::string& path, std::uint32_t formatCode, int pageIndex, IncompleteData incomplete) {
  const Decoder named = DecoderForFormatCode(formatCode);
  // A file whose extension names no decoder is read past its head only when its
  // content is recognised, so that a large file of anything else is not read whole.
  const auto worthReading = [&](std::span<const std::uint8_t> head, std::uint64_t fileSize) -> std::string {
    // An empty head is let through so that the empty file gets its own message below, and a
    // metafile code so that its refusal can name the format.
    if (named != nullptr || formatCode == kFormatMetafile || head.empty()) return {};
    if (RecognizeFormatFromHead(head, fileSize) != nullptr) return {};
    return kUnrecognisedContent;
  };
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, lastError_, lastErrorKind_, worthReading)) return;
  if (bytes.empty()) {
    SetLastError(ImageError::kInvalidInput, "The file \"" + path + "\" is empty.");
    return;
  }
  if (pageIndex < 0) {
    SetLastError(ImageError::kInvalidInput, "There is no page " + std::to_string(pageIndex) + ".");
    return;
  }
  const DecodeOptions options{pageIndex};
  // Under kRefuse a partly decoded page counts as a failure, so the decoder recognised from the
  // content still gets its turn.
  const auto usable = [&](const DecodeResult& decoded) {
    return decoded.ok() || (incomplete == IncompleteData::kKeep && decoded.partial());
  };

  std::string firstError;
  ImageError firstKind = ImageError::kInvalidInput;
  Decoder used = nullptr;
  DecodeResult result;
  if (named != nullptr) {
    result = named(bytes, options);
    if (usable(result)) {
      used = named;
    } else {
      firstError = result.error;
      firstKind = result.failure();
    }
  } else if (formatCode == kFormatMetafile) {
    firstError = std::string(FormatName(formatCode)) + " files cannot be opened.";
  }
  if (used == nullptr) {
    const Decoder recognised = RecognizeFormat(bytes);
    // Comparing with `named` avoids running a decoder that has just failed on the same bytes.
    if (recognised != nullptr && recognised != named) {
      result = recognised(bytes, options);
      if (usable(result)) {
        used = recognised;
      } else if (firstError.empty()) {
        firstError = result.error;
        firstKind = result.failure();
      }
    }
  }
  if (used == nullptr) {
    if (firstError.empty()) SetLastError(ImageError::kInvalidInput, kUnrecognisedContent);
    else SetLastError(firstKind, std::move(firstError));
    return;
  }

  // The format comes from the decoder that succeeded, not from formatCode, as the content may
  // differ from what the code says. A count below 1 is raised to 1, since a page has just been
  // decoded. For a single-page format, pageIndex 1 ends in "has 1 page; page 2 does not exist".
  const ImageFormat* format = FormatOfDecoder(used);
  const int pageCount = format != nullptr && format->severalPages() ? std::max(1, format->countPages(bytes)) : 1;
  if (pageIndex >= pageCount) {
    SetLastError(ImageError::kInvalidInput, "The image file has " + std::to_string(pageCount) + " page" +
                                                (pageCount == 1 ? "" : "s") + "; page " +
                                                std::to_string(pageIndex + 1) + " does not exist.");
    return;
  }
  raster_ = std::move(result.image);
  pageCount_ = pageCount;
  pageIndex_ = pageIndex;
  SetLastError(ImageError::kNone, {});
  // After a kept partial decode, result.error says why data is lacking, so it becomes the warning
  // while lastError_ stays empty.
  if (result.incomplete) warning_ = std::move(result.error);
}

long CxImage::GetXDPI() const { return RoundedDpi(raster_.xdpi); }

long CxImage::GetYDPI() const { return RoundedDpi(raster_.ydpi); }

bool CxImage::Copy(const CxImage& source, bool copyPixels, bool /*copySelection*/, bool copyAlpha) {
  // Copying onto itself only applies the two flags; page numbers, warning and last error stay as
  // they are.
  if (&source == this) {
    if (!copyPixels) std::fill(raster_.pixels.begin(), raster_.pixels.end(), std::uint8_t{0});
    if (!copyAlpha) raster_.alpha.clear();
    return IsValid();
  }
  try {
    raster_ = source.raster_;
    if (!copyPixels) std::fill(raster_.pixels.begin(), raster_.pixels.end(), std::uint8_t{0});
    if (!copyAlpha) raster_.alpha.clear();
    pageCount_ = source.pageCount_;
    pageIndex_ = source.pageIndex_;
    warning_ = source.warning_;
    SetLastError(ImageError::kNone, {});
  } catch (const std::bad_alloc&) {
    // The exception may come after raster_ was already replaced, so it is emptied rather than left
    // half copied.
    raster_ = {};
    ShortOfMemory();
  }
  return IsValid();
}

// A given `palette` must hold at least two entries, as both are read without a check.
bool CxImage::DecreaseBpp(int bpp, bool errorDiffusion, const RgbQuad* palette, int /*importantColours*/) {
  if (!IsValid()) {
    SetLastError(ImageError::kInvalidInput, "There is no image to convert.");
    return false;
  }
  if (bpp != 1 || errorDiffusion) {
    SetLastError(ImageError::kInvalidInput, "Only the reduction to 1 bit per pixel without error diffusion is supported.");
    return false;
  }
  try {
    // raster_ is assigned only once the reduced image is complete, so a memory shortage leaves the
    // old one in place.
    raster_ = ReduceToTwoColours(raster_, palette ? palette[0] : kBlack, palette ? palette[1] : kWhite);
  } catch (const std::bad_alloc&) {
    ShortOfMemory();
    return false;
  }
  return true;
}

// Being const, this records no error text; null is the only sign of failure.
HGLOBAL CxImage::CopyToHandle() const {
  const std::size_t size = PackedDibSize(raster_);
  if (size == 0) return nullptr;
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size);
  if (handle == nullptr) return nullptr;
  auto* block = static_cast<std::uint8_t*>(GlobalLock(handle));
  if (block == nullptr) {
    // The handle has not reached the caller yet, so it must be freed here or it would leak.
    GlobalFree(handle);
    return nullptr;
  }
  WritePackedDib(raster_, std::span(block, size));
  GlobalUnlock(handle);
  return handle;
}

bool CxImage::CreateFromHANDLE(HGLOBAL handle) {
  // The old image and its page data go first, so each failure below leaves the image empty.
  raster_ = {};
  pageCount_ = 1;
  pageIndex_ = 0;
  warning_.clear();
  if (handle == nullptr) {
    SetLastError(ImageError::kInvalidInput, "No image handle was given.");
    return false;
  }
  const std::size_t size = GlobalSize(handle);
  const auto* block = static_cast<const std::uint8_t*>(GlobalLock(handle));
  if (block == nullptr || size == 0) {
    // A lock that succeeded on a block of size 0 still has to be released; a null block was never
    // locked.
    if (block != nullptr) GlobalUnlock(handle);
    SetLastError(ImageError::kInvalidInput, "The image handle is empty.");
    return false;
  }
  DecodeResult result = DecodePackedDib(std::span(block, size));
  // Unlocking before the result is checked releases the handle on both the failing and the
  // successful path.
  GlobalUnlock(handle);
  if (!result.ok()) {
    SetLastError(result.failure(), std::move(result.error));
    return false;
  }
  raster_ = std::move(result.image);
  SetLastError(ImageError::kNone, {});
  return true;
}

void CxImage::SetPaletteColor(std::uint8_t index, RgbQuad colour) {
  // A palette may have fewer than 256 entries: with 16, index 16 is ignored.
  if (IsValid() && raster_.bpp <= 8 && index < raster_.palette.size()) raster_.palette[index] = colour;
}

void CxImage::SetTransColor(RgbQuad colour) {
  if (IsValid()) raster_.transparentColor = colour;
}

void CxImage::AlphaStrip() {
  try {
    BlendAlphaOver(raster_, raster_.transparentColor.value_or(kWhite));
  } catch (const std::bad_alloc&) {
    ShortOfMemory();
  }
}

bool CxImage::Save(const std::string& path) {
  if (!IsValid()) {
    SetLastError(ImageError::kInvalidInput, "There is no image to save.");
    return false;
  }
  // extension() keeps the dot, so ".png" is cut to "png". A name that is only ".png" counts as
  // having no extension and is refused.
  std::string extension = std::filesystem::path(path).extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  try {
    const EncodeResult encoded = EncodeForExtension(raster_, extension);
    if (!encoded.ok()) {
      SetLastError(encoded.failure(), encoded.error);
      return false;
    }
    if (WriteFileSafely(path, encoded.bytes, {}, lastError_)) return true;
    // WriteFileSafely is handed only the text to fill, so the kind is set here to match.
    lastErrorKind_ = ImageError::kIoError;
    return false;
  } catch (const std::bad_alloc&) {
    ShortOfMemory();
    return false;
  }
}

}  // namespace pelorin::imaging
