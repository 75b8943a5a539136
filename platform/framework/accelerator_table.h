// Accelerator tables: keys that send a command. In accelerators.json a table is
// [{"keys": "Ctrl+N", "command": 57600}, ...], keys written as Qt key sequences.
#pragma once

#include "framework/win_types.h"

#include <QKeySequence>

#include <optional>
#include <vector>

struct Accelerator {
  QKeySequence keys;
  UINT command = 0;
};

// Accelerator table `id` in its order, or nothing when it is missing, malformed
// or names a key sequence that does not parse.
std::optional<std::vector<Accelerator>> LoadAcceleratorTable(UINT id);
