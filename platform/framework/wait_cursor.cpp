/*
 * Keeps one nesting count for the whole process and sets or restores Qt's override cursor only
 * when that count leaves or returns to zero.
 */
#include "framework/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

int g_depth = 0;

}  // namespace

void BeginWaitCursor() {
  if (g_depth++ == 0 && QGuiApplication::instance() != nullptr) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
}

void EndWaitCursor() {
  if (g_depth == 0) {
    return;
  }
  if (--g_depth == 0 && QGuiApplication::instance() != nullptr) {
    QGuiApplication::restoreOverrideCursor();
  }
}

int WaitCursorDepth() { return g_depth; }
