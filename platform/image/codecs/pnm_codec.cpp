/*
 * Reads the text and binary anymap forms into a Raster and writes a Raster back in a binary form.
 * While decoding, TokenReader and the pixel loop share one ByteReader, so each read goes on where
 * the last one stopped, and the order of the header reads is the order of the fields in the file.
 * The least possible data length is compared with what remains before the raster is created.
 * Encoding checks the layout first, lets the palette choose the form, then appends the rows to one
 * byte vector.
 */
#include "image/codecs/pnm_codec.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "image/codecs/internal/byte_reader.h"
#include "image/codecs/internal/decode_failure.h"
#include "image/codecs/internal/raster_building.h"
#include "image/raster_access.h"

namespace pelorin::imaging {
namespace {

constexpr RgbQuad kBlack{0, 0, 0, 0};
constexpr RgbQuad kWhite{255, 255, 255, 0};

bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads the header and plain-format tokens: whitespace and comments from '#' to the end
// of the line separate them.
class TokenReader {
 public:
  explicit TokenReader(ByteReader& reader) : reader_(reader) {}

  // Loops because a comment can be followed by spaces or by another comment. A comment is skipped
  // up to its line end, which the next pass takes as whitespace.
  void skipSeparators() {
    for (;;) {
      if (reader_.atEnd()) return;
      const std::uint8_t c = reader_.peek();
      if (IsSpace(c)) {
        reader_.skip(1);
      } else if (c == '#') {
        while (!reader_.atEnd() && reader_.peek() != '\n' && reader_.peek() != '\r') reader_.skip(1);
      } else {
        return;
      }
    }
  }

  // A decimal number no larger than `limit`; `what` names it in the error text.
  std::uint32_t number(std::uint32_t limit, const char* what) {
    skipSeparators();
    if (reader_.atEnd()) reader_.FailTruncated();
    if (reader_.peek() < '0' || reader_.peek() > '9') Fail(std::string("the file's ") + what + " is not a number");
    std::uint64_t value = 0;
    while (!reader_.atEnd() && reader_.peek() >= '0' && reader_.peek() <= '9') {
      // The limit is tested after each digit, so value stays at or below 10 * limit + 9 and cannot
      // overflow 64 bits, however many digits the file has.
      value = value * 10 + (reader_.u8() - '0');
      if (value > limit) Fail(std::string("the file's ") + what + " is too large");
    }
    // The character that ended the digits is left unread; the binary forms need it as the
    // separator before their pixels.
    return static_cast<std::uint32_t>(value);
  }

  // One pixel of a plain PBM: a '0' or '1', with or without separators between them.
  bool bit() {
    skipSeparators();
    // Takes a single character, so "0110" is four pixels here, where number() would read it as one
    // value.
    const std::uint8_t c = reader_.u8();
    if (c != '0' && c != '1') Fail("the plain PBM file holds a character other than 0 and 1 in its pixels");
    return c == '1';
  }

 private:
  ByteReader& reader_;
};

}  // namespace

DecodeResult DecodePnm(std::span<const std::uint8_t> bytes, const DecodeOptions& /*options*/) {
  return RunDecoder("PNM", [&] {
    ByteReader reader(bytes);
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6')
      Fail("not a PNM file: it does not begin with P1 to P6");
    reader.skip(2);
    const int kind = bytes[1] - '0';
    const bool plain = kind <= 3;
    const bool bitmap = kind == 1 || kind == 4;
    const int channels = (kind == 3 || kind == 6) ? 3 : 1;

    TokenReader tokens(reader);
    // This limit keeps both sizes within a signed 32-bit integer, which the pixel loops use.
    const std::uint32_t width = tokens.number(0x7FFFFFFF, "width");
    const std::uint32_t height = tokens.number(0x7FFFFFFF, "height");
    const std::uint32_t maxValue = bitmap ? 1 : tokens.number(65535, "maximum value");
    if (maxValue == 0) Fail("the file's maximum value is 0");
    CheckImageSize(width, height);
    if (!plain) {
      // Exactly one whitespace character separates the header from binary pixels.
      if (!IsSpace(reader.u8())) Fail("the file's header is not followed by whitespace");
    }

    const std::uint64_t samples = std::uint64_t{width} * height * channels;
    const int sampleBytes = maxValue > 255 ? 2 : 1;
    const std::uint64_t rowBytes = (width + 7) / 8;
    std::uint64_t leastData;
    // A lower bound on the pixel data. Plain bitmap digits may touch, so each needs one byte;
    // plain numbers need a digit each and a separator between them, so the three samples "1 2 3"
    // take 2 * 3 - 1 = 5 bytes.
    if (kind == 4) leastData = rowBytes * height;
    else if (plain) leastData = bitmap ? samples : 2 * samples - 1;
    else leastData = samples * sampleBytes;
    if (reader.remaining() < leastData) reader.FailTruncated();

    Raster image = NewRaster(width, height, bitmap ? 1 : (channels == 3 ? 24 : 8));
    if (bitmap) image.palette = {kBlack, kWhite};
    else if (channels == 1) image.palette = GreyPalette(8);

    const auto w = static_cast<std::int32_t>(width);
    if (kind == 4) {
      const auto data = reader.take(rowBytes * height);
      // PBM stores 1 for black; the palette has black at index 0.
      for (std::int32_t y = 0; y < image.height; ++y) {
        std::uint8_t* row = image.row(y);
        const std::uint8_t* src = data.data() + static_cast<std::uint64_t>(y) * rowBytes;
        for (std::uint64_t i = 0; i < rowBytes; ++i) row[i] = static_cast<std::uint8_t>(~src[i]);
      }
      // The inversion also flipped the unused bits at the end of each row.
      ClearRowPadding(image);
      return image;
    }

    // Gives the next sample as a byte, whatever the storage. Each call advances the reader, so
    // samples must be requested in file order.
    auto sample = [&]() -> std::uint8_t {
      if (plain) return ScaleToByte(tokens.number(0xFFFFFFFF, "pixel value"), maxValue);
      const std::uint32_t value = sampleBytes == 2 ? reader.u16be() : reader.u8();
      return maxValue == 255 ? static_cast<std::uint8_t>(value) : ScaleToByte(value, maxValue);
    };
    for (std::int32_t y = 0; y < image.height; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        if (kind == 1) {
          // A '1' is black, which is palette index 0, so the bit is inverted here as well.
          SetPixelIndex(image, x, y, tokens.bit() ? 0 : 1);
        } else if (channels == 1) {
          SetPixelIndex(image, x, y, sample());
        } else {
          // Red and green are read into locals because C++ does not fix the order in which
          // arguments are evaluated; three sample() calls in one argument list could swap the
          // channels.
          const std::uint8_t red = sample();
          const std::uint8_t green = sample();
          SetPixelColour(image, x, y, red, green, sample());
        }
      }
    }
    return image;
  });
}

namespace {

bool IsGrey(const RgbQuad& c) { return c.red == c.green && c.green == c.blue; }

}  // namespace

EncodeResult EncodePnm(const Raster& image) {
  // The palette must have exactly 2, 16 or 256 entries for 1, 4 or 8 bits, so every index a pixel
  // can hold has an entry, and none for 24 bits.
  const bool layoutOk = !image.empty() && (image.bpp == 1 || image.bpp == 4 || image.bpp == 8 || image.bpp == 24) &&
                        image.pixels.size() == static_cast<std::size_t>(image.stride() * image.height) &&
                        image.palette.size() == (image.bpp == 24 ? 0u : std::size_t{1} << image.bpp);
  if (!layoutOk) return {{}, "The image cannot be written as PNM: it is empty or not 1, 4, 8 or 24 bits per pixel."};

  const bool blackAndWhite = image.bpp == 1 && ((image.palette[0] == kBlack && image.palette[1] == kWhite) ||
                                                (image.palette[0] == kWhite && image.palette[1] == kBlack));
  // Looks at the palette and not at the pixels: one coloured entry leads to P6 even if no pixel
  // uses it.
  const bool grey = image.bpp != 24 && std::all_of(image.palette.begin(), image.palette.end(), IsGrey);
  const char* magic = blackAndWhite ? "P4" : (grey ? "P5" : "P6");
  std::string header = std::string(magic) + "\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
  if (!blackAndWhite) header += "255\n";

  const auto w = static_cast<std::size_t>(image.width);
  // A row 10 pixels wide takes 2 bytes as P4, 10 as P5 and 30 as P6.
  const std::size_t rowBytes = blackAndWhite ? (w + 7) / 8 : (grey ? w : 3 * w);
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.reserve(header.size() + rowBytes * static_cast<std::size_t>(image.height));
  for (std::int32_t y = 0; y < image.height; ++y) {
    if (blackAndWhite) {
      // PBM stores 1 for black: invert the bits when palette entry 0 is black.
      const std::uint8_t flip = image.palette[0] == kBlack ? 0xFF : 0x00;
      const std::uint8_t* row = image.row(y);
      for (std::size_t i = 0; i < rowBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(row[i] ^ flip));
      // Zeroes the bits after the last pixel. For a width of 10, spare is 2 and 0xFF00 >> 2 is
      // 0x3FC0, whose low byte 0xC0 keeps the top two bits.
      if (const int spare = static_cast<int>(w % 8); spare != 0) bytes.back() &= static_cast<std::uint8_t>(0xFF00 >> spare);
      continue;
    }
    for (std::int32_t x = 0; x < image.width; ++x) {
      const RgbQuad c = PixelColour(image, x, y);
      if (grey) {
        bytes.push_back(c.red);
      } else {
        bytes.push_back(c.red);
        bytes.push_back(c.green);
        bytes.push_back(c.blue);
      }
    }
  }
  return {std::move(bytes), {}};
}

}  // namespace pelorin::imaging
