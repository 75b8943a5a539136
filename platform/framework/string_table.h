// The string table: texts loaded by number. A command's string holds its
// status-bar prompt and its tooltip separated by a newline; the document
// template's string holds seven fields separated by newlines.
#pragma once

#include "framework/win_types.h"

#include <QString>

// Text number `id`, or an empty string when the table has no such entry.
QString LoadResourceString(UINT id);

// True when the table has entry `id`; its text goes to `text`.
bool TryLoadResourceString(UINT id, QString* text);

// Field `index` (from 0) of `full` split at `separator`; empty when `full` has
// fewer fields.
QString ExtractSubString(const QString& full, int index, QChar separator = QLatin1Char('\n'));

// The status-bar prompt (first field) and the tooltip (second field) of command
// `id`; both empty when the command has no string.
QString CommandPrompt(UINT id);
QString CommandTip(UINT id);
