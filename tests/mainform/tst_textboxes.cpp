// SPDX-License-Identifier: GPL-3.0-or-later
// The text boxes of the main window: every colour code shows whole in the code box.
// Registered once for each font situation; TAVRIN_EXPECTED_FAMILY names the family the run
// must find in use.
#include "TestMain.h"

#include <MainForm.h>

#include <QFontInfo>

namespace {

const QString Hex = QStringLiteral("0123456789ABCDEF");

// The hexadecimal digits of the box's font, widest first.
QString digitsByWidth(const QFont &font)
{
    const QFontMetricsF metrics(font);
    QString digits = Hex;
    std::stable_sort(digits.begin(), digits.end(), [&](QChar a, QChar b) {
        return metrics.horizontalAdvance(a) > metrics.horizontalAdvance(b);
    });
    return digits;
}

// The box as drawn, with the caret at the start or at the end of its text.
QImage drawnWithCaret(TEdit *box, bool atEnd)
{
    if (atEnd)
        box->end(false);
    else
        box->home(false);
    return box->grab().toImage();
}

} // namespace

class tst_TextBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontInUse();
    void codesShowWhole_data();
    void codesShowWhole();
};

void tst_TextBoxes::fontInUse()
{
    const QString expected = qEnvironmentVariable("TAVRIN_EXPECTED_FAMILY");
    if (expected.isEmpty())
        QSKIP("TAVRIN_EXPECTED_FAMILY is not set");
    TMainForm1 form(0x0409);
    QCOMPARE(QFontInfo(form.EditHTML->font()).family(), expected);
    QCOMPARE(QFontInfo(form.EditHTML->font()).pixelSize(), 11);
}

void tst_TextBoxes::codesShowWhole_data()
{
    // In a pattern, W stands for the widest digit of the font in use and V for the next widest.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("whole");
    QTest::newRow("widest digit six times") << "#WWWWWW" << true;
    QTest::newRow("next widest six times") << "#VVVVVV" << true;
    QTest::newRow("widest and next widest") << "#WVWVWV" << true;
    QTest::newRow("next widest and widest") << "#VWVWVW" << true;
    QTest::newRow("#DDDDDD") << "#DDDDDD" << true;
    QTest::newRow("#ABCDEF") << "#ABCDEF" << true;
    QTest::newRow("#808080") << "#808080" << true;
    QTest::newRow("#C0D0DC") << "#C0D0DC" << true;
    QTest::newRow("#FFFFFF") << "#FFFFFF" << true;
    // A longer text still scrolls: the check sees scrolling where there is some.
    QTest::newRow("seven widest digits") << "#WWWWWWW" << false;
}

void tst_TextBoxes::codesShowWhole()
{
    QFETCH(QString, pattern);
    QFETCH(bool, whole);
    TMainForm1 form(0x0409);
    TEdit *box = form.EditHTML;
    const QString digits = digitsByWidth(box->font());
    const QString code = QString(pattern).replace(u'W', digits[0]).replace(u'V', digits[1]);
    box->SetText(code);
    QCOMPARE(box->Text(), code);
    // The text is scrolled exactly when the caret at its end moves it away from where it stands
    // with the caret at its start.
    const QImage atStart = drawnWithCaret(box, false);
    const QImage atEnd = drawnWithCaret(box, true);
    QCOMPARE(atStart == atEnd, whole);
    if (!whole)
        return;
    // Every pixel of the text lies inside the frame, clear of the focus line just inside it.
    box->SetText(QString());
    const QImage empty = box->grab().toImage();
    QCOMPARE(atEnd.size(), empty.size());
    const qreal ratio = atEnd.devicePixelRatio();
    const QRect inner = box->contentsRect().adjusted(1, 0, -1, 0);
    for (int y = 0; y < atEnd.height(); ++y) {
        for (int x = 0; x < atEnd.width(); ++x) {
            if (atEnd.pixel(x, y) != empty.pixel(x, y)) {
                QVERIFY2(inner.contains(QPointF(x / ratio, y / ratio).toPoint()),
                         qPrintable(QStringLiteral("%1 draws at %2,%3").arg(code).arg(x).arg(y)));
            }
        }
    }
}

TAVRIN_TEST_MAIN(tst_TextBoxes)
#include "tst_textboxes.moc"
