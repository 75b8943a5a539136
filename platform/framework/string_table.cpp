/*
 * Looks texts up by number in strings.json and splits them into fields, which is how one command
 * string supplies both prompt and tooltip.
 */
#include "framework/string_table.h"

#include "framework/resource_store.h"

#include <QStringList>

bool TryLoadResourceString(UINT id, QString* text) {
  const QJsonValue value = resources::FindEntry(QStringLiteral("strings.json"), id);
  if (!value.isString()) {
    // `text` is left alone here, which is why LoadResourceString returns its empty string for a
    // missing entry.
    return false;
  }
  *text = value.toString();
  return true;
}

QString LoadResourceString(UINT id) {
  QString text;
  TryLoadResourceString(id, &text);
  return text;
}

QString ExtractSubString(const QString& full, int index, QChar separator) {
  // "Save the file\nSave" gives "Save" for index 1; without a newline, index 1 is out of range and
  // gives an empty string.
  const QStringList fields = full.split(separator);
  return index >= 0 && index < fields.size() ? fields.at(index) : QString();
}

QString CommandPrompt(UINT id) { return ExtractSubString(LoadResourceString(id), 0); }

QString CommandTip(UINT id) { return ExtractSubString(LoadResourceString(id), 1); }
