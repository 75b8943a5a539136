#include "pipeline/settings.h"

namespace pelorin {
namespace {

constexpr std::uint8_t kDefaultKindMask = 0x1F;

struct SettingsTable {
  std::uint8_t kindMask = kDefaultKindMask;
  std::int32_t joinGapCells = 20;
  std::int32_t anchorBytes = 3;
  std::int32_t longSegmentCells = 8;
  std::int32_t cellThreshold = 8;
  std::int32_t tallestRunRows = 6;
  std::int32_t keepShortSegments = 1;
  std::int32_t unused8193 = 0;
  std::int32_t erase8224 = 1;
  std::int32_t erase8256 = 0;
};

SettingsTable settings;

bool IsKindSwitch(std::int32_t code) {
  return code == kSettingKindSolid || code == kSettingKindBroken || code == kSettingKindShortAnchored ||
         code == kSettingKindMerged;
}

// The stored integer for a non-switch code, or null for an unknown code.
std::int32_t* Slot(std::int32_t code) {
  switch (code) {
    case kSettingJoinGapCells: return &settings.joinGapCells;
    case kSettingAnchorBytes: return &settings.anchorBytes;
    case kSettingLongSegmentCells: return &settings.longSegmentCells;
    case kSettingCellThreshold: return &settings.cellThreshold;
    case kSettingTallestRunRows: return &settings.tallestRunRows;
    case kSettingKeepShortSegments: return &settings.keepShortSegments;
    case kSettingUnused8193: return &settings.unused8193;
    case kSettingErase8224: return &settings.erase8224;
    case kSettingErase8256: return &settings.erase8256;
    default: return nullptr;
  }
}

}  // namespace

std::int32_t GetSetting(std::int32_t code, std::int32_t /*size*/, std::int32_t* value) {
  if (IsKindSwitch(code)) {
    *value = (settings.kindMask & code) != 0 ? 1 : 0;
    return kSettingOk;
  }
  const std::int32_t* slot = Slot(code);
  if (slot == nullptr) return kSettingUnknownCode;
  *value = *slot;
  return kSettingOk;
}

std::int32_t SetSetting(std::int32_t code, std::int32_t /*size*/, std::int32_t value) {
  if (IsKindSwitch(code)) {
    if (value != 0) {
      settings.kindMask = static_cast<std::uint8_t>(settings.kindMask | code);
    } else {
      settings.kindMask = static_cast<std::uint8_t>(settings.kindMask & ~code);
    }
    return kSettingOk;
  }
  std::int32_t* slot = Slot(code);
  if (slot == nullptr) return kSettingUnknownCode;
  switch (code) {
    case kSettingJoinGapCells:
    case kSettingAnchorBytes:
    case kSettingLongSegmentCells:
      if (value < 2) return kSettingOutOfRange;
      break;
    case kSettingCellThreshold:
      if (value < 1 || value > 8) return kSettingOutOfRange;
      break;
    case kSettingTallestRunRows:
      if (value > 15) {
        *slot = 15;
        return kSettingOutOfRange;
      }
      if (value < 2) {
        *slot = 6;
        return kSettingOutOfRange;
      }
      break;
    default:
      if (value < 0) return kSettingOutOfRange;
      break;
  }
  *slot = value;
  return kSettingOk;
}

std::int32_t SettingValue(std::int32_t code) {
  std::int32_t value = 0;
  GetSetting(code, sizeof value, &value);
  return value;
}

void RestoreDefaultSettings() { settings = SettingsTable{}; }

}  // namespace pelorin
