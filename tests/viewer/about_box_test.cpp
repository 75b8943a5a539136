// The About box: dialog 100 laid out from its dialog units, its texts, and how
// it closes.
#include "viewer_fixture.h"

#include "about_box.h"

#include "framework/command_ids.h"
#include "framework/version_info.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

TEST_F(ViewerTest, AboutBoxHasItsTextsAndTheSizeOfItsDialogUnits) {
  CAboutBox about;
  ASSERT_TRUE(about.CreateFromTemplate());
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About Pelorin Demo"));
  EXPECT_FALSE(about.isSizeGripEnabled());

  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  const QFontMetrics metrics(font);
  // Average letter width, rounded to the nearest pixel: 52 letters 312 pixels wide give 312 / 26 =
  // 12, then (12 + 1) / 2 = 6.
  const int unitX = (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
  const int unitY = metrics.height();
  // Scales dialog units to pixels, rounding to nearest by adding half the divisor first. With a
  // unitX of 6, the width of 243 units becomes (1458 + 2) / 4 = 365.
  auto px = [](int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; };
  EXPECT_EQ(about.size(), QSize(px(243, unitX, 4), px(62, unitY, 8)));
  EXPECT_EQ(about.minimumSize(), about.maximumSize());

  const auto& controls = about.GetControls();
  ASSERT_EQ(controls.size(), 4u);
  auto* icon = qobject_cast<QLabel*>(controls[0]);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
  EXPECT_EQ(icon->pos(), QPoint(px(11, unitX, 4), px(17, unitY, 8)));

  auto* title = qobject_cast<QLabel*>(controls[1]);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("Pelorin Demo Version 1.0"));
  // The size is the difference between two scaled edges, not a scaled width: with a unitX of 6 the
  // edges 40 and 159 fall on 60 and 239, which leaves 179 pixels.
  EXPECT_EQ(title->geometry(), QRect(px(40, unitX, 4), px(10, unitY, 8), px(159, unitX, 4) - px(40, unitX, 4),
                                     px(18, unitY, 8) - px(10, unitY, 8)));

  auto* notice = qobject_cast<QLabel*>(controls[2]);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->text().contains(QStringLiteral("Pelorin DEMO 1.0.0.1")));

  auto* ok = qobject_cast<QPushButton*>(controls[3]);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(ok->geometry().topLeft(), QPoint(px(186, unitX, 4), px(7, unitY, 8)));
}

TEST_F(ViewerTest, AboutCommandShowsTheBoxModallyUntilOkOrEscape) {
  ASSERT_TRUE(Start());
  struct Case {
    const char* how;
    int expected;
  };
  for (const Case c : {Case{"ok", IDOK}, Case{"escape", IDCANCEL}}) {
    QString shownTitle;
    // Queued before DoModal because that call blocks until the box closes. The zero timer fires
    // inside the box's own event loop, when it is the active modal widget, and closes it from
    // there.
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      shownTitle = modal->windowTitle();
      if (QByteArray(c.how) == "ok") {
        QTest::mouseClick(modal->findChild<QPushButton*>(), Qt::LeftButton);
      } else {
        QTest::keyClick(modal, Qt::Key_Escape);
      }
    });
    CAboutBox about;
    EXPECT_EQ(about.DoModal(), c.expected) << c.how;
    EXPECT_EQ(shownTitle, QStringLiteral("About Pelorin Demo"));
  }

  bool shown = false;
  // This time the command creates the box. If none is modal when the timer fires, shown stays
  // false and the final check fails; otherwise close() ends the modal loop and lets SendCommand
  // return.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr) {
      shown = modal->windowTitle() == QStringLiteral("About Pelorin Demo");
      modal->close();
    }
  });
  Frame().SendCommand(ID_APP_ABOUT);
  EXPECT_TRUE(shown);
}
