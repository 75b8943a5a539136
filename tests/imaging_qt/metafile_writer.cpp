/*
 * Builds WMF and EMF files in memory, byte by byte, so that a test knows exactly what a player is
 * given. The constructors lay down the file header, the drawing helpers pack their arguments into
 * a body, and a Record overload adds size and type, pads the body and keeps the running totals.
 * Finish appends the end record to the writer itself and patches the totals into a copy, so it is
 * called once, after the last record.
 */
#include "metafile_writer.h"

#include <bit>

namespace pelorin::imaging::testing {

// Low byte first; negative values come out in two's complement, so -500 (0xFE0C) is written as 0C
// FE.
void Put16(std::vector<std::uint8_t>& out, std::int32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The 64-bit parameter takes signed and unsigned 32-bit values alike: -2 is written as FE FF FF
// FF, and 0x9AC6CDD7 keeps its top bit.
void Put32(std::vector<std::uint8_t>& out, std::int64_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

void PutFloat(std::vector<std::uint8_t>& out, float value) { Put32(out, std::bit_cast<std::uint32_t>(value)); }

namespace {

// Overwrites four bytes that must already exist; the vector does not grow.
void Set32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::vector<std::uint8_t> PackedDib24(int width, int height, const std::vector<std::uint32_t>& topRowFirst,
                                      bool topDown) {
  std::vector<std::uint8_t> dib;
  // DIB rows are padded to a multiple of 4 bytes: a width of 2 needs 6 bytes and gets a stride of
  // 8.
  const int stride = (width * 3 + 3) / 4 * 4;
  Put32(dib, 40);
  Put32(dib, width);
  Put32(dib, topDown ? -height : height);
  Put16(dib, 1);
  Put16(dib, 24);
  // Zero compression means plain RGB, for which the image size may stay zero too.
  for (int i = 0; i < 6; ++i) Put32(dib, 0);
  for (int row = 0; row < height; ++row) {
    // Bottom-up storage begins with the last row: with a height of 2 the rows go out as 1, 0.
    const int y = topDown ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = topRowFirst[static_cast<std::size_t>(y * width + x)];
      // A COLORREF holds red in its low byte while a DIB pixel starts with blue, hence the order
      // 16, 8, 0.
      dib.push_back(static_cast<std::uint8_t>((c >> 16) & 0xFF));
      dib.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
      dib.push_back(static_cast<std::uint8_t>(c & 0xFF));
    }
    for (int pad = width * 3; pad < stride; ++pad) dib.push_back(0);
  }
  return dib;
}

WmfWriter::WmfWriter(int side, std::uint16_t objects) {
  Put32(bytes_, 0x9AC6CDD7);
  Put16(bytes_, 0);
  for (int v : {0, 0, side, side}) Put16(bytes_, v);
  Put16(bytes_, 96);
  Put32(bytes_, 0);
  std::uint16_t checksum = 0;
  // The checksum is the XOR of the ten 16-bit words before it, so it must come after all of them.
  for (std::size_t i = 0; i < 20; i += 2) checksum ^= static_cast<std::uint16_t>(bytes_[i] | bytes_[i + 1] << 8);
  Put16(bytes_, checksum);
  // The placeable header takes 22 bytes; Finish finds the fields of the standard header relative
  // to this offset.
  headerAt_ = bytes_.size();
  // The zeros at byte 6 (file size) and byte 12 (largest record) of this header are filled in by
  // Finish.
  for (int v : {1, 9, 0x0300, 0, 0, int{objects}, 0, 0, 0}) Put16(bytes_, v);
}

WmfWriter WmfWriter::Plain(std::uint16_t objects) {
  // The tag constructor writes nothing and leaves headerAt_ at 0, where the standard header then
  // begins.
  WmfWriter writer{PlainTag{}};
  for (int v : {1, 9, 0x0300, 0, 0, int{objects}, 0, 0, 0}) Put16(writer.bytes_, v);
  return writer;
}

WmfWriter& WmfWriter::Record(std::uint16_t function, const std::vector<std::uint8_t>& params) {
  // Sizes are in 16-bit words and include the 3 words of size and function: 3 parameter bytes give
  // 3 + 2 = 5.
  const std::uint32_t words = static_cast<std::uint32_t>(3 + (params.size() + 1) / 2);
  Put32(bytes_, words);
  Put16(bytes_, function);
  bytes_.insert(bytes_.end(), params.begin(), params.end());
  if (params.size() % 2 == 1) bytes_.push_back(0);
  if (words > maxRecordWords_) maxRecordWords_ = words;
  return *this;
}

WmfWriter& WmfWriter::Record(std::uint16_t function, std::initializer_list<std::int16_t> params) {
  std::vector<std::uint8_t> body;
  for (std::int16_t p : params) Put16(body, p);
  return Record(function, body);
}

WmfWriter& WmfWriter::RecordWords(std::uint16_t function, const std::vector<std::int16_t>& params) {
  std::vector<std::uint8_t> body;
  for (std::int16_t p : params) Put16(body, p);
  return Record(function, body);
}

WmfWriter& WmfWriter::CreatePen(int style, int width, std::uint32_t color) {
  std::vector<std::uint8_t> body;
  Put16(body, style);
  Put16(body, width);
  // The pen width is stored as a point, whose y is unused.
  Put16(body, 0);
  Put32(body, color);
  return Record(0x02FA, body);
}

WmfWriter& WmfWriter::CreateBrush(int style, std::uint32_t color, int hatch) {
  std::vector<std::uint8_t> body;
  Put16(body, style);
  Put32(body, color);
  Put16(body, hatch);
  return Record(0x02FC, body);
}

WmfWriter& WmfWriter::CreateFont(int height, const std::string& face, int escapement) {
  std::vector<std::uint8_t> body;
  // Height, width, escapement, orientation and weight; the eight flag bytes and the
  // zero-terminated face name follow.
  for (int v : {height, 0, escapement, escapement, 400}) Put16(body, v);
  for (int i = 0; i < 8; ++i) body.push_back(0);
  body.insert(body.end(), face.begin(), face.end());
  body.push_back(0);
  return Record(0x02FB, body);
}

// Slots are given out lowest first, so penSlot must be the lowest free slot and penSlot + 1 the
// next free one.
WmfWriter& WmfWriter::FillWith(std::uint32_t color, int penSlot) {
  CreatePen(5, 0, 0);
  CreateBrush(0, color);
  Select(penSlot);
  return Select(penSlot + 1);
}

WmfWriter& WmfWriter::Rectangle(int left, int top, int right, int bottom) {
  return Record(0x041B, {static_cast<std::int16_t>(bottom), static_cast<std::int16_t>(right),
                         static_cast<std::int16_t>(top), static_cast<std::int16_t>(left)});
}

WmfWriter& WmfWriter::Polygon(const std::vector<std::int16_t>& xy) {
  std::vector<std::uint8_t> body;
  // The count is in points, half the number of values; the points themselves stand in natural x, y
  // order.
  Put16(body, static_cast<std::int32_t>(xy.size() / 2));
  for (std::int16_t v : xy) Put16(body, v);
  return Record(0x0324, body);
}

WmfWriter& WmfWriter::TextOut(int x, int y, const std::string& text) {
  std::vector<std::uint8_t> body;
  Put16(body, static_cast<std::int32_t>(text.size()));
  body.insert(body.end(), text.begin(), text.end());
  // The length above leaves out this pad byte, but y and x must start on a word boundary after it.
  if (text.size() % 2 == 1) body.push_back(0);
  Put16(body, y);
  Put16(body, x);
  return Record(0x0521, body);
}

std::vector<std::uint8_t> WmfWriter::Finish() {
  Record(0x0000, std::vector<std::uint8_t>{});
  std::vector<std::uint8_t> file = bytes_;
  // The size is in words and leaves out the placeable header, if there is one.
  Set32(file, headerAt_ + 6, static_cast<std::uint32_t>((file.size() - headerAt_) / 2));
  Set32(file, headerAt_ + 12, maxRecordWords_);
  return file;
}

EmfWriter::EmfWriter(int side, std::uint16_t handles) {
  // One inch is 2540 units of 0.01 mm, so 96 pixels give a frame of 2540.
  const std::int32_t frame = side * 2540 / 96;
  std::vector<std::uint8_t> body;
  // The bounds include their last pixel, hence side - 1.
  for (int v : {0, 0, side - 1, side - 1}) Put32(body, v);  // bounds, device pixels
  for (int v : {0, 0, frame, frame}) Put32(body, v);        // frame, 0.01 mm
  Put32(body, 0x464D4520);
  Put32(body, 0x10000);
  Put32(body, 0);  // bytes, filled in by Finish
  Put32(body, 0);  // records, filled in by Finish
  Put16(body, handles);
  Put16(body, 0);
  for (int i = 0; i < 3; ++i) Put32(body, 0);  // description, palette
  Put32(body, 960);                            // reference device: 960 pixels ...
  Put32(body, 960);
  Put32(body, 254);  // ... on 254 mm, 96 pixels per inch
  Put32(body, 254);
  // The header is itself record 1, so it is counted in records_, and its body starts at byte 8 of
  // the file.
  Record(1, body);
}

EmfWriter& EmfWriter::Record(std::uint32_t type, const std::vector<std::uint8_t>& body) {
  Put32(bytes_, type);
  // Sizes are in bytes, rounded up to 4, and include type and size: a body of 5 bytes gives 8 + 8
  // = 16.
  Put32(bytes_, static_cast<std::int64_t>(8 + (body.size() + 3) / 4 * 4));
  bytes_.insert(bytes_.end(), body.begin(), body.end());
  while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  ++records_;
  return *this;
}

EmfWriter& EmfWriter::Record(std::uint32_t type, std::initializer_list<std::int32_t> values) {
  std::vector<std::uint8_t> body;
  for (std::int32_t v : values) Put32(body, v);
  return Record(type, body);
}

std::vector<std::uint8_t> EmfWriter::Finish() {
  // The last value repeats the size of this record, 8 + 3 * 4 = 20.
  Record(14, {0, 16, 20});
  std::vector<std::uint8_t> file = bytes_;
  // Bytes 48 and 52 are the two zero fields of the header: 8 bytes of type and size, 32 of bounds
  // and frame, 8 of signature and version come before them.
  Set32(file, 48, static_cast<std::uint32_t>(file.size()));
  Set32(file, 52, records_);
  return file;
}

}  // namespace pelorin::imaging::testing
