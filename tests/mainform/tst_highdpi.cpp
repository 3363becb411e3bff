// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Both windows on a screen with two device pixels to the logical pixel (run with
// QT_SCALE_FACTOR=2): the layout keeps its logical sizes and the icon is drawn from its large
// picture instead of being blown up.
#include "TestMain.h"

#include <HelpForm.h>
#include <MainForm.h>
#include <Resources.h>

class tst_HighDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindowKeepsLogicalLayout_data();
    void mainWindowKeepsLogicalLayout();
    void helpWindowKeepsLayoutAndSharpIcon();
};

void tst_HighDpi::mainWindowKeepsLogicalLayout_data()
{
    QTest::addColumn<int>("languageId");
    QTest::newRow("English") << 0x0409;
    QTest::newRow("Finnish") << 0x040B;
}

void tst_HighDpi::mainWindowKeepsLogicalLayout()
{
    QFETCH(int, languageId);
    TMainForm1 form(static_cast<std::uint16_t>(languageId));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.devicePixelRatio(), 2.0);
    QCOMPARE(form.size(), QSize(267, 171));
    QCOMPARE(form.CopyButton->geometry(), QRect(153, 97, 108, 21));
    QCOMPARE(form.Shape->geometry(), QRect(1, 1, 54, 31));
    const QPixmap picture = form.grab();
    QCOMPARE(picture.size(), QSize(534, 342));
    // The swatch is painted edge to edge at full density.
    const QImage image = picture.toImage();
    QCOMPARE(image.pixelColor(2 * (10 + 1), 2 * (133 + 1)), QColor(128, 128, 128));
    QCOMPARE(image.pixelColor(2 * (10 + 55) - 1, 2 * (133 + 32) - 1), QColor(128, 128, 128));
    const QFontMetrics metrics(form.font());
    for (TLabel *label : {form.LabelR, form.LabelG, form.LabelB})
        QVERIFY(metrics.horizontalAdvance(label->text().remove(u'&')) <= form.TrackBarR->x() - label->x());
}

void tst_HighDpi::helpWindowKeepsLayoutAndSharpIcon()
{
    THelpForm1 help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QCOMPARE(help.size(), QSize(277, 170));
    QCOMPARE(help.Memo->geometry(), QRect(48, 0, 229, 170));
    const QPixmap icon = help.Image1->grab();
    QCOMPARE(icon.devicePixelRatio(), 2.0);
    QCOMPARE(icon.size(), QSize(64, 64));
    QImage large = ProgramIcon().pixmap(QSize(64, 64), 1.0).toImage();
    QVERIFY(!large.isNull());
    QImage drawn = icon.toImage().convertToFormat(QImage::Format_ARGB32);
    large = large.convertToFormat(QImage::Format_ARGB32);
    drawn.setDevicePixelRatio(1);
    // Opaque pixels of the picture come out exactly as drawn at 64 pixels.
    int compared = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (qAlpha(large.pixel(x, y)) == 255) {
                QCOMPARE(drawn.pixel(x, y), large.pixel(x, y));
                ++compared;
            }
        }
    }
    QVERIFY(compared > 1000);
}

TAVRIN_TEST_MAIN(tst_HighDpi)
#include "tst_highdpi.moc"
