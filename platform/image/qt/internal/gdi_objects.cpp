/*
 * Builds the stock objects and keeps the table of objects that records refer to by index. The
 * table grows only as far as an index needs, and `emptySlots_` holds exactly the empty slots below
 * its present size; Add, Put and Remove each update both containers together to keep that true.
 */
#include "image/qt/internal/gdi_objects.h"

#include <utility>

namespace pelorin::imaging::metafile {
namespace {

LogBrush SolidBrush(QColor color) {
  LogBrush brush;
  brush.color = color;
  return brush;
}

LogPen SolidPen(QColor color) {
  LogPen pen;
  pen.color = color;
  return pen;
}

LogFont StockFont(const char* family, std::uint8_t pitchAndFamily) {
  LogFont font;
  font.faceName = QString::fromLatin1(family);
  font.pitchAndFamily = pitchAndFamily;
  return font;
}

}  // namespace

std::optional<GdiObject> StockObject(std::uint32_t number) {
  switch (number) {
    case 0: return SolidBrush(Qt::white);
    case 1: return SolidBrush(QColor(0xC0, 0xC0, 0xC0));
    case 2: return SolidBrush(QColor(0x80, 0x80, 0x80));
    case 3: return SolidBrush(QColor(0x40, 0x40, 0x40));
    case 4: return SolidBrush(Qt::black);
    case 5: {
      LogBrush brush;
      brush.style = kBrushNull;
      return brush;
    }
    case 6: return SolidPen(Qt::white);
    case 7: return SolidPen(Qt::black);
    case 8: {
      LogPen pen;
      pen.style = kPenNull;
      return pen;
    }
    case 10:
    case 11:
    // 0x31 makes ImageFont ask for a typewriter style (0x30) and a fixed pitch (low bits 1).
    case 16: return StockFont("Courier New", 0x31);
    case 12:
    case 13:
    case 14:
    case 17: return StockFont("", 0x22);
    case 15: return InertObject{};
    case 18: return SolidBrush(Qt::white);
    case 19: return SolidPen(Qt::black);
    default: return std::nullopt;
  }
}

std::optional<std::size_t> ObjectTable::Add(GdiObject object) {
  // The set is ordered, so its first entry is the lowest gap; without gaps the lowest empty slot
  // is the one past the end.
  if (!emptySlots_.empty()) {
    const std::size_t index = *emptySlots_.begin();
    emptySlots_.erase(emptySlots_.begin());
    slots_[index] = std::move(object);
    return index;
  }
  if (slots_.size() >= capacity_) return std::nullopt;
  slots_.emplace_back(std::move(object));
  return slots_.size() - 1;
}

bool ObjectTable::Put(std::size_t index, GdiObject object) {
  if (index >= capacity_) return false;
  if (index >= slots_.size()) {
    // Slots skipped by the growth become gaps for Add: with 2 slots in use, index 5 records 2, 3
    // and 4.
    for (std::size_t i = slots_.size(); i < index; ++i) emptySlots_.insert(i);
    slots_.resize(index + 1);
  }
  emptySlots_.erase(index);
  slots_[index] = std::move(object);
  return true;
}

const GdiObject* ObjectTable::Get(std::size_t index) const {
  if (index >= slots_.size() || !slots_[index]) return nullptr;
  // Points into the vector, so a later Add or Put that grows the table can invalidate it, as does
  // removing the object.
  return &*slots_[index];
}

void ObjectTable::Remove(std::size_t index) {
  if (index >= slots_.size() || !slots_[index]) return;
  slots_[index].reset();
  emptySlots_.insert(index);
}

}  // namespace pelorin::imaging::metafile
