// EngineSettings: the table of numeric settings, addressed by code.
//
// There is one process-wide table, and each run works on a copy of its own
// (run_scope.h): inside a run every function below reads and sets the run's copy,
// outside a run the process-wide table.
//
// | code | default | accepted by SetSetting                    | read by                      |
// |------|---------|-------------------------------------------|------------------------------|
// | 1, 2, 8, 16 | on | any value: non-zero sets the kind bit, 0 clears it | line erasure (kind gate) |
// | 256  | 20      | >= 2                                      | line merging (5 during runs)  |
// | 512  | 3       | >= 2                                      | segment tracing (anchor)      |
// | 1024 | 8       | >= 2                                      | segment tracing (long/short)  |
// | 2048 | 8       | 1..8                                      | cell map threshold            |
// | 4096 | 6       | 2..15; above 15 stores 15, below 2 stores 6, both -2 | segment tracing (15 during runs) |
// | 8192 | 1       | >= 0                                      | segment tracing (keep kind 8) |
// | 8193 | 0       | >= 0                                      | nothing                       |
// | 8224 | 1       | >= 0                                      | zeroed by every run           |
// | 8256 | 0       | >= 0                                      | zeroed by every run           |
//
// The kind switches are single bits of one 8-bit mask, 0x1F at load (the bit of
// value 4 is set too, though no code addresses it).
#pragma once

#include <cstdint>

namespace pelorin {

enum SettingCode : std::int32_t {
  kSettingKindSolid = 1,
  kSettingKindBroken = 2,
  kSettingKindShortAnchored = 8,
  kSettingKindMerged = 16,
  kSettingJoinGapCells = 256,
  kSettingAnchorBytes = 512,
  kSettingLongSegmentCells = 1024,
  kSettingCellThreshold = 2048,
  kSettingTallestRunRows = 4096,
  kSettingKeepShortSegments = 8192,
  kSettingUnused8193 = 8193,
  kSettingErase8224 = 8224,
  kSettingErase8256 = 8256,
};

struct SettingsTable {
  std::uint8_t kindMask = 0x1F;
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

enum SettingStatus : std::int32_t {
  kSettingOk = 0,
  kSettingUnknownCode = -1,
  kSettingOutOfRange = -2,
};

// Writes the current value of `code` to *value (kind switches as 1 or 0) and returns
// 0; returns -1 for a code not in the table and writes nothing. `size` is the size of
// the value in bytes; callers pass 4 and it is not examined.
std::int32_t GetSetting(std::int32_t code, std::int32_t size, std::int32_t* value);

// Stores `value` under `code` by the rules of the table above. Returns 0 when stored,
// -2 for a value out of range, -1 for a code not in the table.
std::int32_t SetSetting(std::int32_t code, std::int32_t size, std::int32_t value);

// The current value of a known code, for the stages that read settings directly.
std::int32_t SettingValue(std::int32_t code);

// Puts every setting back to its load-time default (tests use it between cases).
void RestoreDefaultSettings();

// A copy of the process-wide table, for a run to start from.
SettingsTable CopyProcessSettings();

// Makes the process-wide table show what `run`'s table holds after the run: every
// value a run may change is written back (settings 8224 and 8256, which line
// detection zeroes; 4096 and 256 come back restored anyway).
void PublishRunSettings(const SettingsTable& run);

}  // namespace pelorin
