// Small metafiles written record by record for the tests.
//
// WmfWriter writes a placeable metafile whose bounds run from (0, 0) to (side, side)
// at 96 units per inch, so that one logical unit is one pixel of the rendered image
// until the records change the mapping; or a plain metafile without a placeable
// header. Parameters are given in the order they stand in the file, which for most
// functions is the reverse of the function's argument order; the helpers take the
// arguments in their natural order.
//
// EmfWriter writes an enhanced metafile whose frame is `side` pixels square at 96 dots
// per inch on a reference device of 96 pixels per inch, so that device pixels are image
// pixels. Values are the 32-bit fields after each record's type and size.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pelorin::imaging::testing {

inline std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}

// A bottom-up packed DIB of `width` x `height` 24-bit pixels given as COLORREFs, top
// row first; with `topDown` the rows are stored top down and the height negative.
std::vector<std::uint8_t> PackedDib24(int width, int height, const std::vector<std::uint32_t>& topRowFirst,
                                      bool topDown = false);

class WmfWriter {
 public:
  explicit WmfWriter(int side = 96, std::uint16_t objects = 16);
  static WmfWriter Plain(std::uint16_t objects = 16);

  WmfWriter& Record(std::uint16_t function, std::initializer_list<std::int16_t> params);
  WmfWriter& Record(std::uint16_t function, const std::vector<std::uint8_t>& params);
  WmfWriter& RecordWords(std::uint16_t function, const std::vector<std::int16_t>& params);

  WmfWriter& CreatePen(int style, int width, std::uint32_t color);
  WmfWriter& CreateBrush(int style, std::uint32_t color, int hatch = 0);
  WmfWriter& CreateFont(int height, const std::string& face, int escapement = 0);
  WmfWriter& Select(int index) { return Record(0x012D, {static_cast<std::int16_t>(index)}); }
  WmfWriter& Delete(int index) { return Record(0x01F0, {static_cast<std::int16_t>(index)}); }
  // Selects a new null pen (slot `penSlot`) and a solid brush of `color` (slot `penSlot` + 1).
  WmfWriter& FillWith(std::uint32_t color, int penSlot = 0);
  WmfWriter& Rectangle(int left, int top, int right, int bottom);
  WmfWriter& Polygon(const std::vector<std::int16_t>& xy);
  WmfWriter& TextOut(int x, int y, const std::string& text);

  // The file with its end record; sizes in the headers filled in.
  std::vector<std::uint8_t> Finish();

  // The bytes written so far, for cutting files short.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  struct PlainTag {};
  explicit WmfWriter(PlainTag) {}
  std::vector<std::uint8_t> bytes_;
  std::size_t headerAt_ = 0;
  std::uint32_t maxRecordWords_ = 0;
};

class EmfWriter {
 public:
  explicit EmfWriter(int side = 96, std::uint16_t handles = 16);

  EmfWriter& Record(std::uint32_t type, std::initializer_list<std::int32_t> values);
  EmfWriter& Record(std::uint32_t type, const std::vector<std::uint8_t>& body);

  // The file with its end-of-file record; sizes and counts in the header filled in.
  std::vector<std::uint8_t> Finish();

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint32_t records_ = 0;
};

// Appends little-endian values to a record body.
void Put16(std::vector<std::uint8_t>& out, std::int32_t value);
void Put32(std::vector<std::uint8_t>& out, std::int64_t value);
void PutFloat(std::vector<std::uint8_t>& out, float value);

}  // namespace pelorin::imaging::testing
