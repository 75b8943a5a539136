/*
 * Parses each JSON table from the built-in resources on first use, keeps the result in a cache
 * shared by all callers, and looks numbered entries up in it.
 */
#include "framework/resource_store.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace resources {

namespace {

const QString kRoot = QStringLiteral(":/res/");

}  // namespace

QJsonValue ReadTable(const QString& table) {
  // Resources are compiled into the program and never change while it runs.
  static QHash<QString, QJsonValue> cache;
  auto found = cache.constFind(table);
  if (found != cache.constEnd()) {
    return *found;
  }
  QJsonValue value(QJsonValue::Undefined);
  QFile file(kRoot + table);
  if (file.open(QIODevice::ReadOnly)) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
      value = document.object();
    }
  }
  // Failures are cached too, as Undefined, so a missing or malformed table is not opened again.
  cache.insert(table, value);
  return value;
}

QJsonValue FindEntry(const QString& table, UINT id) {
  const QJsonValue whole = ReadTable(table);
  if (!whole.isObject()) {
    return QJsonValue(QJsonValue::Undefined);
  }
  // Keys are decimal text, so id 128 looks up "128"; an absent key gives Undefined.
  return whole.toObject().value(QString::number(id));
}

QString PicturePath(const QString& kind, UINT id, const QString& extension) {
  // Only builds the path; whether the picture exists is left to the caller to find out.
  return kRoot + kind + QLatin1Char('/') + QString::number(id) + QLatin1Char('.') + extension;
}

}  // namespace resources
