/*
 * Decodes an image stream to a raster by splitting its filter chain into general filters, which
 * qpdf undoes, and at most one image codec at the end. Without a codec the bytes are plain
 * samples, which the colour space and RasterFromSamples turn into pixels; with one, they go to the
 * fax, JPEG, JPEG 2000 or JBIG2 decoder. The declared size is checked before anything is unpacked,
 * because the bounds on the unpacked data are worked out from it. Each refusal returns at once
 * with its message in `decoded`.
 */
#include "pdf/image_stream.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "image/codecs/jpeg2000_codec.h"
#include "image/codecs/jpeg_codec.h"
#include "pdf/bounded_stream_data.h"
#include "pdf/ccitt_stream.h"
#include "pdf/image_samples.h"
#include "pdf/jbig2_decoder.h"
#include "pdf/jpeg_quality.h"

namespace pelorin::pdf {
namespace {

// Room for the encoded data of an image codec beyond the image's own samples: headers,
// tables and data that does not compress.
constexpr std::int64_t kCodecOverhead = std::int64_t{1} << 20;

// One step of the chain. `parameters` need not be a dictionary; IntegerOr and BooleanOr then give
// their fallbacks.
struct Filter {
  std::string name;
  QPDFObjectHandle parameters;
};

// Maps the short names PDF has for inline images to the full ones, so the rest of the code
// compares full names only. An unknown name is returned unchanged and is refused later.
std::string FullFilterName(const std::string& name) {
  static const std::pair<const char*, const char*> kAbbreviations[] = {
      {"/AHx", "/ASCIIHexDecode"}, {"/A85", "/ASCII85Decode"}, {"/LZW", "/LZWDecode"},
      {"/Fl", "/FlateDecode"},     {"/RL", "/RunLengthDecode"}, {"/CCF", "/CCITTFaxDecode"},
      {"/DCT", "/DCTDecode"}};
  for (const auto& [abbreviation, full] : kAbbreviations)
    if (name == abbreviation) return full;
  return name;
}

// Filters that qpdf can undo by itself. Any other name is taken for an image codec, which may only
// stand last.
bool IsGeneralFilter(const std::string& name) {
  return name == "/ASCIIHexDecode" || name == "/ASCII85Decode" || name == "/LZWDecode" || name == "/FlateDecode" ||
         name == "/RunLengthDecode";
}

// The filters in the order they are undone. An empty list means the data is not filtered, while
// nullopt means /Filter has the wrong form; the caller refuses only the latter.
std::optional<std::vector<Filter>> FiltersOf(QPDFObjectHandle dict) {
  std::vector<Filter> filters;
  QPDFObjectHandle names = dict.getKey("/Filter");
  QPDFObjectHandle parameters = dict.getKey("/DecodeParms");
  if (names.isNull()) return filters;
  if (names.isName()) {
    filters.push_back({FullFilterName(names.getName()), parameters.isArray() ? parameters.getArrayItem(0) : parameters});
    return filters;
  }
  if (!names.isArray()) return std::nullopt;
  for (int i = 0; i < names.getArrayNItems(); ++i) {
    QPDFObjectHandle name = names.getArrayItem(i);
    if (!name.isName()) return std::nullopt;
    // An array of parameters runs parallel to the filters; anything else is given to each filter
    // of the chain.
    filters.push_back({FullFilterName(name.getName()), parameters.isArray() ? parameters.getArrayItem(i) : parameters});
  }
  return filters;
}

// Takes any object as `dict`: a null, a missing key or a value of another type gives the fallback.
// qpdf clamps integers beyond the range of int, so a huge /Width does not wrap round to a small
// one.
int IntegerOr(QPDFObjectHandle dict, const char* key, int fallback) {
  if (!dict.isDictionary()) return fallback;
  QPDFObjectHandle value = dict.getKey(key);
  return value.isInteger() ? value.getIntValueAsInt() : fallback;
}

bool BooleanOr(QPDFObjectHandle dict, const char* key, bool fallback) {
  if (!dict.isDictionary()) return fallback;
  QPDFObjectHandle value = dict.getKey(key);
  return value.isBool() ? value.getBoolValue() : fallback;
}

// True when the Decode array swaps the range of the first component: [1 0 ...].
bool DecodeInverted(QPDFObjectHandle dict) {
  QPDFObjectHandle decode = dict.getKey("/Decode");
  if (!decode.isArray() || decode.getArrayNItems() < 2) return false;
  QPDFObjectHandle low = decode.getArrayItem(0);
  QPDFObjectHandle high = decode.getArrayItem(1);
  return low.isNumber() && high.isNumber() && low.getNumericValue() > high.getNumericValue();
}

// A space with a palette has one component, since each sample is then an index. `name` serves only
// the messages.
struct ColourSpace {
  int components = 0;  // 0 when not supported
  std::vector<imaging::RgbQuad> palette;
  std::string name;
};

ColourSpace DeviceSpace(int components, std::string name) { return {components, {}, std::move(name)}; }

// Reads a colour space given as a name or an array. `depth` counts the steps from an Indexed space
// to its base, so an array that names itself as its base ends with an unsupported space instead of
// endless recursion.
ColourSpace ColourSpaceOf(QPDFObjectHandle space, int depth = 0) {
  if (space.isName()) {
    const std::string name = space.getName();
    if (name == "/DeviceGray" || name == "/G" || name == "/CalGray") return DeviceSpace(1, name);
    if (name == "/DeviceRGB" || name == "/RGB" || name == "/CalRGB") return DeviceSpace(3, name);
    if (name == "/DeviceCMYK" || name == "/CMYK") return DeviceSpace(4, name);
    return DeviceSpace(0, name);
  }
  if (!space.isArray() || space.getArrayNItems() < 1 || !space.getArrayItem(0).isName() || depth > 2)
    return DeviceSpace(0, "an unreadable one");
  const std::string family = space.getArrayItem(0).getName();
  if (family == "/CalGray") return DeviceSpace(1, family);
  if (family == "/CalRGB" || family == "/Lab") return DeviceSpace(3, family);
  if (family == "/ICCBased") {
    // The profile itself is not applied: its /N picks the treatment of grey, RGB or CMYK by the
    // number of components.
    QPDFObjectHandle profile = space.getArrayItem(1);
    const int n = profile.isStream() ? IntegerOr(profile.getDict(), "/N", 0) : 0;
    return DeviceSpace(n == 1 || n == 3 || n == 4 ? n : 0, family);
  }
  if ((family == "/Indexed" || family == "/I") && space.getArrayNItems() == 4) {
    const ColourSpace base = ColourSpaceOf(space.getArrayItem(1), depth + 1);
    QPDFObjectHandle highest = space.getArrayItem(2);
    QPDFObjectHandle lookup = space.getArrayItem(3);
    // The base has to be a supported space without a palette of its own, because the table below
    // is read as plain colour values.
    if (base.components == 0 || !base.palette.empty() || !highest.isInteger()) return DeviceSpace(0, family);
    // The value is the highest index, not the number of colours: 15 gives 16 entries. The clamp
    // keeps the palette between 1 and 256 entries.
    const int entries = std::clamp(highest.getIntValueAsInt(), 0, 255) + 1;
    std::string table;
    if (lookup.isString()) {
      table = lookup.getStringValue();
    } else if (lookup.isStream()) {
      // The bound is the largest table there can be, 256 entries of four bytes.
      const StreamData data = BoundedStreamData(lookup, qpdf_dl_generalized, 4 * 256);
      if (!data.ok()) return DeviceSpace(0, family);
      table.assign(data.bytes.begin(), data.bytes.end());
    } else {
      return DeviceSpace(0, family);
    }
    ColourSpace indexed{1, {}, family};
    for (int i = 0; i < entries; ++i) {
      std::uint8_t value[4] = {};
      for (int c = 0; c < base.components; ++c) {
        const std::size_t at = static_cast<std::size_t>(i * base.components + c);
        // Bytes missing from a short table count as 0. With an RGB base, 6 bytes for three entries
        // leave the third black; with CMYK a missing entry is white, as it has no ink.
        value[c] = at < table.size() ? static_cast<std::uint8_t>(table[at]) : 0;
      }
      imaging::RgbQuad colour{};
      if (base.components == 1) {
        colour = {value[0], value[0], value[0], 0};
      } else if (base.components == 3) {
        // The table holds red first and RgbQuad blue first, hence the reversed order.
        colour = {value[2], value[1], value[0], 0};
      } else {
        // Mixes ink and black as RasterFromSamples does for CMYK pixels, so a colour looks the
        // same from a palette as from samples.
        const auto ink = [&](int c) { return static_cast<std::uint8_t>(255 - std::min(255, value[c] + value[3])); };
        colour = {ink(2), ink(1), ink(0), 0};
      }
      indexed.palette.push_back(colour);
    }
    return indexed;
  }
  return DeviceSpace(0, family);
}

imaging::DecodeResult Refused(std::string reason) { return {{}, std::move(reason)}; }

}  // namespace

DecodedImage DecodeImageStream(QPDFObjectHandle image) {
  DecodedImage out;
  QPDFObjectHandle dict = image.getDict();
  const int width = IntegerOr(dict, "/Width", 0);
  const int height = IntegerOr(dict, "/Height", 0);
  if (width <= 0 || height <= 0) {
    out.decoded = Refused("the page's image has no valid size");
    return out;
  }
  // The product is taken in 64 bits, as 65536 x 65536 would overflow an int.
  if (width > imaging::kMaxDimension || height > imaging::kMaxDimension ||
      std::int64_t{width} * height > imaging::kMaxPixelCount) {
    out.decoded = Refused("the page's image declares " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels, more than the " + std::to_string(imaging::kMaxDimension) +
                          " a side and " + std::to_string(imaging::kMaxPixelCount) + " in all that are read");
    return out;
  }
  std::optional<std::vector<Filter>> filters = FiltersOf(dict);
  if (!filters) {
    out.decoded = Refused("the page's image has a /Filter that cannot be read");
    return out;
  }
  // For [/FlateDecode /DCTDecode] this is /DCTDecode; for [/FlateDecode] or no filter at all it
  // stays empty, which stands for plain samples below.
  const std::string codec = !filters->empty() && !IsGeneralFilter(filters->back().name) ? filters->back().name : "";
  // The bound leaves out the codec at the end, so a second codec before it, or one followed by a
  // general filter, is refused here.
  for (std::size_t i = 0; i + (codec.empty() ? 0 : 1) < filters->size(); ++i)
    if (!IsGeneralFilter((*filters)[i].name)) {
      out.decoded = Refused("the page's image is stored with the filter " + (*filters)[i].name.substr(1) +
                            " followed by others, which is not supported");
      return out;
    }

  const bool mask = BooleanOr(dict, "/ImageMask", false);
  // A stencil mask has no colour space and one bit per pixel, so it is read as 1-bit grey.
  ColourSpace space = mask ? DeviceSpace(1, "/DeviceGray") : ColourSpaceOf(dict.getKey("/ColorSpace"));
  const int bits = mask ? 1 : IntegerOr(dict, "/BitsPerComponent", codec == "/CCITTFaxDecode" || codec == "/JBIG2Decode" ? 1 : 8);
  if (codec.empty()) {
    // Only plain samples depend on the colour space. Data with a codec goes on even if the space
    // is not supported, since the decoders below are not given it.
    if (space.components == 0) {
      out.decoded = Refused("the page's image's colour space " + space.name.substr(space.name.empty() ? 0 : 1) +
                            " is not supported");
      return out;
    }
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) {
      out.decoded = Refused("the page's image has " + std::to_string(bits) + " bits per component, which is not valid");
      return out;
    }
    SampleLayout layout{width, height, space.components, bits, DecodeInverted(dict), std::move(space.palette)};
    // The specialized level is needed for RunLength, which qpdf leaves in place at the generalized
    // one. The extra 4096 bytes leave room for data that runs slightly past its last row.
    StreamData data = BoundedStreamData(image, qpdf_dl_specialized, static_cast<std::size_t>(layout.totalBytes()) + 4096);
    if (!data.ok()) {
      out.decoded = Refused("the page's image: " + data.error);
      return out;
    }
    out.decoded = RasterFromSamples(data.bytes, layout);
    return out;
  }

  // Everything the image's samples can take, in bytes, bounds the data of any filter.
  const std::int64_t sampleBytes = (std::int64_t{width} * std::max(space.components, 4) * std::max(bits, 8) + 7) / 8 * height;
  // Components count as at least four and bits as at least eight: 100 x 100 in 1-bit grey allows
  // 40000 bytes plus the overhead, without which the headers of a tiny image could exceed the
  // bound.
  const std::size_t limit = static_cast<std::size_t>(sampleBytes + kCodecOverhead);
  StreamData data;
  if (filters->size() == 1) {
    // With the codec alone, qpdf must decode nothing: the codec needs the stored bytes.
    data = BoundedStreamData(image, qpdf_dl_none, limit);
  } else {
    // The general filters in front of the codec are undone on a copy that names only them.
    QPDFObjectHandle front = image.copyStream();
    QPDFObjectHandle names = QPDFObjectHandle::newArray();
    QPDFObjectHandle parameters = QPDFObjectHandle::newArray();
    for (std::size_t i = 0; i + 1 < filters->size(); ++i) {
      names.appendItem(QPDFObjectHandle::newName((*filters)[i].name));
      // A null holds the place of a filter without parameters, so both arrays stay parallel.
      parameters.appendItem((*filters)[i].parameters.isDictionary() ? (*filters)[i].parameters : QPDFObjectHandle::newNull());
    }
    // The copy has a dictionary of its own, so the image in the document keeps its filters.
    front.getDict().replaceKey("/Filter", names);
    front.getDict().replaceKey("/DecodeParms", parameters);
    data = BoundedStreamData(front, qpdf_dl_specialized, limit);
  }
  if (!data.ok()) {
    out.decoded = Refused("the page's image: " + data.error);
    return out;
  }
  QPDFObjectHandle parameters = filters->back().parameters;
  if (codec == "/CCITTFaxDecode") {
    CcittParameters ccitt;
    ccitt.k = IntegerOr(parameters, "/K", 0);
    ccitt.columns = IntegerOr(parameters, "/Columns", 1728);
    ccitt.rows = IntegerOr(parameters, "/Rows", height);
    // An absent, zero or negative /Rows falls back to the image's height.
    if (ccitt.rows <= 0) ccitt.rows = height;
    ccitt.encodedByteAlign = BooleanOr(parameters, "/EncodedByteAlign", false);
    ccitt.endOfLine = BooleanOr(parameters, "/EndOfLine", false);
    const bool blackIs1 = BooleanOr(parameters, "/BlackIs1", false);
    // By default a black run gives 0 bits, which grey shows as black. /BlackIs1 and an inverted
    // /Decode each flip that, so it holds when both are set or neither is.
    ccitt.blackRunsShownBlack = blackIs1 == DecodeInverted(dict);
    // These sizes come from the fax parameters and may differ from /Width and /Height, so the
    // limits are tested again.
    if (ccitt.columns <= 0 || ccitt.columns > imaging::kMaxDimension || ccitt.rows > imaging::kMaxDimension ||
        std::int64_t{ccitt.columns} * ccitt.rows > imaging::kMaxPixelCount) {
      out.decoded = Refused("the page's image's fax data declares a size that is not valid");
      return out;
    }
    out.decoded = DecodeCcitt(data.bytes, ccitt);
  } else if (codec == "/DCTDecode") {
    out.lossy = true;
    // The estimate is taken from the stored data, so it does not depend on whether decoding
    // succeeds.
    out.jpegQuality = EstimateJpegQuality(data.bytes);
    out.decoded = imaging::DecodeJpeg(data.bytes);
  } else if (codec == "/JPXDecode") {
    out.lossy = true;
    out.decoded = imaging::DecodeJpeg2000(data.bytes);
  } else if (codec == "/JBIG2Decode") {
    const Jbig2Decoder decoder = RegisteredJbig2Decoder();
    // Decoders are registered at run time. Without one, needsRenderer tells the caller that
    // drawing the page may still give the image.
    if (decoder == nullptr) {
      out.decoded = Refused("the page's image is stored as JBIG2, which this build of the tool cannot decode");
      out.needsRenderer = true;
      return out;
    }
    std::vector<std::uint8_t> globals;
    // Segments shared between images are kept in a stream of their own; without one the decoder
    // gets an empty span.
    if (parameters.isDictionary() && parameters.getKey("/JBIG2Globals").isStream()) {
      StreamData global = BoundedStreamData(parameters.getKey("/JBIG2Globals"), qpdf_dl_specialized, limit);
      if (!global.ok()) {
        out.decoded = Refused("the page's image's JBIG2 globals: " + global.error);
        return out;
      }
      globals = std::move(global.bytes);
    }
    out.decoded = decoder(data.bytes, globals);
    // Swapping the two colours inverts the image without touching its bits. The result is tested
    // first because a failed one may have no palette, and a registered decoder has to return two
    // entries, as DecodeJbig2 does.
    if (out.decoded.ok() && DecodeInverted(dict)) std::swap(out.decoded.image.palette[0], out.decoded.image.palette[1]);
  } else {
    out.decoded = Refused("the page's image is stored with the filter " + codec.substr(1) + ", which is not supported");
  }
  return out;
}

}  // namespace pelorin::pdf
