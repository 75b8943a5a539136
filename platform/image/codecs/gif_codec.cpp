#include "image/codecs/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "image/codecs/internal/decode_failure.h"
#include "image/codecs/internal/raster_building.h"

namespace pelorin::imaging {
namespace {

// The first image of the file is shown on its logical screen, as a viewer of the
// file would show it before any animation: the canvas is the logical screen
// (widened to take in a frame that reaches beyond it), the pixels outside the frame
// are the transparent index when the frame has one and the background colour
// otherwise, and the frame's colour table is the palette. A file without any colour
// table gets a table of its own, as the format leaves to the decoder: greys from black
// to white, evenly spaced over the smallest power of two of entries that holds every
// index used (two entries, black and white, for a bilevel picture).

// A clause about the file; RunDecoder gives it the form of every decoder message.
DecodeResult DecodeFailure(const std::string& what) { return {{}, what}; }

std::string GifError(int code) {
  if (code == D_GIF_ERR_READ_FAILED) return std::string(kTruncatedClause);
  const char* text = GifErrorString(code);
  return text ? text : "unknown error " + std::to_string(code);
}

struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const std::size_t available = reader->bytes.size() - reader->position;
  const std::size_t taken = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), available);
  std::memcpy(out, reader->bytes.data() + reader->position, taken);
  reader->position += taken;
  return static_cast<int>(taken);
}

class GifSession {
 public:
  explicit GifSession(MemoryReader& reader) { gif_ = DGifOpen(&reader, ReadFromMemory, &openError_); }
  ~GifSession() {
    int ignored = 0;
    if (gif_) DGifCloseFile(gif_, &ignored);
  }
  GifSession(const GifSession&) = delete;
  GifSession& operator=(const GifSession&) = delete;

  GifFileType* gif() const { return gif_; }
  int openError() const { return openError_; }

 private:
  GifFileType* gif_ = nullptr;
  int openError_ = 0;
};

// Rows of an interlaced frame come in four passes.
struct InterlacePass {
  int start;
  int step;
};
constexpr InterlacePass kInterlacePasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

int DepthFor(int entries) { return entries <= 2 ? 1 : entries <= 16 ? 4 : 8; }

// The default colour table of an 8-bit image that came without one.
void AssignGreyRamp(Raster& image) {
  const std::uint8_t highest = *std::max_element(image.pixels.begin(), image.pixels.end());
  int entries = 2;
  while (entries <= highest) entries *= 2;
  for (int i = 0; i < entries; ++i) {
    const auto grey = static_cast<std::uint8_t>(i * 255 / (entries - 1));
    image.palette[static_cast<std::size_t>(i)] = {grey, grey, grey, 0};
  }
}

// Fills every pixel of a zeroed image with one index, leaving the padding 0.
void FillWithIndex(Raster& image, int index) {
  const int repeated = image.bpp == 1 ? (index ? 0xFF : 0x00) : image.bpp == 4 ? index * 0x11 : index;
  const std::int64_t bits = std::int64_t{image.width} * image.bpp;
  const auto used = static_cast<std::size_t>((bits + 7) / 8);
  const auto lastByteMask = static_cast<std::uint8_t>(bits % 8 == 0 ? 0xFF : 0xFF << (8 - bits % 8));
  for (std::int32_t y = 0; y < image.height; ++y) {
    std::uint8_t* row = image.row(y);
    std::memset(row, repeated, used);
    row[used - 1] &= lastByteMask;
  }
}

// Writes `count` indices at (left, y); indices the depth cannot hold lie outside
// every colour table and become 0.
void StoreIndices(Raster& image, const GifPixelType* indices, int count, std::int32_t left, std::int32_t y) {
  std::uint8_t* row = image.row(y);
  const int limit = 1 << image.bpp;
  for (int i = 0; i < count; ++i) {
    const std::int32_t x = left + i;
    const int index = indices[i] < limit ? indices[i] : 0;
    switch (image.bpp) {
      case 1: {
        const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
        row[x / 8] = static_cast<std::uint8_t>(index ? row[x / 8] | mask : row[x / 8] & ~mask);
        break;
      }
      case 4: {
        const int shift = x % 2 == 0 ? 4 : 0;
        row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & ~(0x0F << shift)) | (index << shift));
        break;
      }
      default:
        row[x] = static_cast<std::uint8_t>(index);
    }
  }
}

DecodeResult DecodeChecked(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 6 ||
      (std::memcmp(bytes.data(), "GIF87a", 6) != 0 && std::memcmp(bytes.data(), "GIF89a", 6) != 0)) {
    return DecodeFailure("not a GIF file");
  }
  MemoryReader reader{bytes};
  GifSession session(reader);
  GifFileType* gif = session.gif();
  if (!gif) return DecodeFailure(GifError(session.openError()));

  int transparentIndex = NO_TRANSPARENT_COLOR;
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  do {
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return DecodeFailure(GifError(gif->Error));
    if (record == TERMINATE_RECORD_TYPE) return DecodeFailure("the file holds no image");
    if (record != EXTENSION_RECORD_TYPE) continue;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return DecodeFailure(GifError(gif->Error));
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
      GraphicsControlBlock control;
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparentIndex = control.TransparentColor;
    }
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return DecodeFailure(GifError(gif->Error));
    }
  } while (record != IMAGE_DESC_RECORD_TYPE);
  if (DGifGetImageDesc(gif) == GIF_ERROR) return DecodeFailure(GifError(gif->Error));

  const GifImageDesc frame = gif->Image;
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (colours && colours->ColorCount <= 0) colours = nullptr;
  if (frame.Width <= 0 || frame.Height <= 0) return DecodeFailure("the image is empty");
  const std::int64_t width = std::max<std::int64_t>(gif->SWidth, std::int64_t{frame.Left} + frame.Width);
  const std::int64_t height = std::max<std::int64_t>(gif->SHeight, std::int64_t{frame.Top} + frame.Height);
  if (width > kMaxDimension || height > kMaxDimension || width * height > kMaxPixelCount) {
    return TooLargeResult(TooLargeClause(width, height));
  }

  const int colourCount = colours ? std::min(colours->ColorCount, 256) : 256;
  const bool hasTransparency = transparentIndex >= 0 && transparentIndex < 256;
  const int background = hasTransparency                       ? transparentIndex
                         : gif->SBackGroundColor < colourCount ? gif->SBackGroundColor
                                                               : 0;
  DecodeResult result;
  Raster& image = result.image;
  image.width = static_cast<std::int32_t>(width);
  image.height = static_cast<std::int32_t>(height);
  image.bpp = DepthFor(std::max(colourCount, background + 1));
  image.pixels.assign(static_cast<std::size_t>(image.stride() * image.height), 0);
  FillWithIndex(image, background);
  image.palette.assign(std::size_t{1} << image.bpp, RgbQuad{});
  for (int i = 0; colours && i < colourCount && i < static_cast<int>(image.palette.size()); ++i) {
    const GifColorType& c = colours->Colors[i];
    image.palette[i] = {c.Blue, c.Green, c.Red, 0};
  }
  if (hasTransparency) image.transparentIndex = transparentIndex;

  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  auto readLine = [&](int frameRow) {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return false;
    StoreIndices(image, line.data(), frame.Width, frame.Left, frame.Top + frameRow);
    return true;
  };
  int linesRead = 0;
  bool complete = true;
  if (frame.Interlace) {
    for (const InterlacePass& pass : kInterlacePasses) {
      for (int row = pass.start; complete && row < frame.Height; row += pass.step) {
        complete = readLine(row);
        linesRead += complete;
      }
    }
  } else {
    for (int row = 0; complete && row < frame.Height; ++row) {
      complete = readLine(row);
      linesRead += complete;
    }
  }
  if (!colours) AssignGreyRamp(image);
  if (!complete) {
    // The rows never read keep the background, as a viewer shows a frame still loading.
    const std::string clause = gif->Error == D_GIF_ERR_READ_FAILED
                                   ? GifError(gif->Error)
                                   : std::string(kTruncatedClause) + " (" + GifError(gif->Error) + ")";
    return IncompleteResult(linesRead > 0 ? std::move(image) : Raster{}, clause);
  }
  return result;
}

}  // namespace

DecodeResult DecodeGif(std::span<const std::uint8_t> bytes, const DecodeOptions& /*options*/) {
  return RunDecoder("GIF", [&] { return DecodeChecked(bytes); });
}

}  // namespace pelorin::imaging
