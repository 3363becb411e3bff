// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: hidden at first, its layout at any size, F1 and closing, and its text.
#include "TestMain.h"
#include "TestSupport.h"

#include <HelpForm.h>
#include <HelpTexts.h>
#include <Language.h>

#include <QScrollBar>
#include <QStyle>

namespace {

// The extent is asked of the memo's own style, so the expected widths below follow whatever style
// the test runs under instead of a fixed number of pixels.
int scrollBarWidth(const THelpForm1 &help)
{
    return help.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, help.Memo);
}

} // namespace

class tst_HelpForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. Language is a global that
    // SetHelpText reads, so a Finnish value left behind would still be in force for the next row
    // or test.
    void cleanup() { Language = LanguageEnglish; }
    void builtHidden();
    void firstShowingAtDesignedPlace();
    void memoFollowsSize_data();
    void memoFollowsSize();
    void maximisedMemoFillsWindow();
    void f1HidesWithAnyModifier();
    void closingOnlyHides();
    void helpTextByLanguage_data();
    void helpTextByLanguage();
    void sameTextKeepsScrollPosition();
};

// Nothing here calls show() or SetHelpText(), so everything checked, the English text included,
// has to come from the constructor alone.
void tst_HelpForm::builtHidden()
{
    THelpForm1 help;
    QVERIFY(!help.isVisible());
    QCOMPARE(help.windowTitle(), QStringLiteral("Tavrin Help"));
    QVERIFY(!help.parentWidget());
    const Qt::WindowFlags flags = help.windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(help.Image1->geometry(), QRect(4, 44, 32, 32));
    QVERIFY(!help.Image1->Picture().isNull());
    QVERIFY(!help.Image1->toolTip().isEmpty());
    QCOMPARE(help.Image1->focusPolicy(), Qt::NoFocus);
    QVERIFY(help.Memo->isReadOnly());
    QCOMPARE(help.Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(help.Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(help.Memo->toPlainText(), asMemoText(EnglishHelpText()));
}

void tst_HelpForm::firstShowingAtDesignedPlace()
{
    THelpForm1 help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QCOMPARE(help.pos(), QPoint(88, 107));
    QCOMPARE(help.size(), QSize(277, 170));
    QCOMPARE(help.Memo->geometry(), QRect(48, 0, 229, 170));
    // The memo is 277 - 48 = 229 pixels wide. The text gets that less the scroll bar and 8 pixels
    // more: with a 16-pixel scroll bar, 229 - 24 = 205.
    QCOMPARE(help.FormattingRect(), QRect(0, 0, 229 - (scrollBarWidth(help) + 8), 170));
    QCOMPARE(help.Memo->lineWrapColumnOrWidth(), help.FormattingRect().width());
    // QApplication::focusWidget() is null while no window of the program is active, so the window
    // must be active before the focus is read.
    help.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    QCOMPARE(QApplication::focusWidget(), help.Memo);
}

// The rows give memo widths of 500 - 48 = 452, 120 - 48 = 72 and, where the window is narrower
// than the memo's left edge, 0.
void tst_HelpForm::memoFollowsSize_data()
{
    QTest::addColumn<QSize>("client");
    QTest::newRow("wider and taller") << QSize(500, 320);
    QTest::newRow("narrow") << QSize(120, 90);
    QTest::newRow("narrower than the icon column") << QSize(40, 60);
}

void tst_HelpForm::memoFollowsSize()
{
    QFETCH(QSize, client);
    THelpForm1 help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    help.resize(client);
    // The window system may apply the size later than resize() returns, so the size is polled
    // first; the geometry compared below depends on it.
    QTRY_COMPARE(help.size(), client);
    // A window 40 wide would give 40 - 48 = -8, which must come out as 0. The formatting width is
    // held at 0 in the same way, since a memo 0 wide has no room for the scroll bar either.
    const int memoWidth = std::max(0, client.width() - 48);
    QCOMPARE(help.Memo->geometry(), QRect(48, 0, memoWidth, client.height()));
    QCOMPARE(help.FormattingRect().width(), std::max(0, memoWidth - (scrollBarWidth(help) + 8)));
    QCOMPARE(help.Image1->geometry(), QRect(4, 44, 32, 32));
}

void tst_HelpForm::maximisedMemoFillsWindow()
{
    THelpForm1 help;
    help.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // 277 is the width at first showing, so a greater width tells that the maximised size has
    // arrived. The checks below use the actual size, as that depends on the screen.
    QTRY_VERIFY(help.width() > 277);
    QCOMPARE(help.Memo->geometry(), QRect(48, 0, help.width() - 48, help.height()));
    QCOMPARE(help.Memo->lineWrapColumnOrWidth(), help.Memo->width() - (scrollBarWidth(help) + 8));
}

void tst_HelpForm::f1HidesWithAnyModifier()
{
    THelpForm1 help;
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        // One window serves all the rounds and each round ends with it hidden, so it has to be
        // shown again. This also proves that hiding by F1 can be undone.
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QTest::keyClick(help.Memo, Qt::Key_F1, modifiers);
        QVERIFY(!help.isVisible());
    }
    // Other keys leave it shown.
    help.show();
    // One check after both keys is enough, as either of them hiding the window would leave it
    // hidden. Escape is tried because it would close an ordinary dialog.
    QTest::keyClick(help.Memo, Qt::Key_F2);
    QTest::keyClick(help.Memo, Qt::Key_Escape);
    QVERIFY(help.isVisible());
}

void tst_HelpForm::closingOnlyHides()
{
    THelpForm1 help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // A size other than the first 277 x 170 is needed to tell a kept size from one that is set
    // anew at each showing.
    help.resize(300, 200);
    QTRY_COMPARE(help.size(), QSize(300, 200));
    // close() returns true when the close was accepted. The window is a local object used again
    // below, so closing must hide it without deleting it.
    QVERIFY(help.close());
    QVERIFY(!help.isVisible());
    // Shown again: where and as large as it was, with the same text.
    const QString text = help.Memo->toPlainText();
    help.show();
    QCOMPARE(help.size(), QSize(300, 200));
    QCOMPARE(help.pos(), QPoint(88, 107));
    QCOMPARE(help.Memo->toPlainText(), text);
}

void tst_HelpForm::helpTextByLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("finnish");
    QTest::addColumn<int>("blocks");
    // A text document has one block more than it has line breaks: the English text has 14 breaks
    // and so 15 blocks, the Finnish 13 and so 14.
    QTest::newRow("English, with an empty last line") << 0 << false << 15;
    QTest::newRow("Finnish") << 1 << true << 14;
    QTest::newRow("any other value is Finnish") << 7 << true << 14;
}

void tst_HelpForm::helpTextByLanguage()
{
    QFETCH(int, language);
    QFETCH(bool, finnish);
    QFETCH(int, blocks);
    THelpForm1 help;
    // The window is built before the language changes, so the new text can only arrive through
    // SetHelpText().
    Language = language;
    help.SetHelpText();
    const QString expected = finnish ? FinnishHelpText() : EnglishHelpText();
    QCOMPARE(help.Memo->toPlainText(), asMemoText(expected));
    QCOMPARE(help.Memo->document()->blockCount(), blocks);
}

void tst_HelpForm::sameTextKeepsScrollPosition()
{
    THelpForm1 help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QScrollBar *bar = help.Memo->verticalScrollBar();
    // Without anything to scroll, the bar's highest value would be 0 and a jump to the top could
    // not be noticed below.
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    const int scrolled = bar->value();
    // The language is unchanged, so the memo already holds this very text, and the call must not
    // move the reader back to the top.
    help.SetHelpText();
    QCOMPARE(bar->value(), scrolled);
    Language = LanguageFinnish;
    help.SetHelpText();
    // The first line is the same in both languages, so the comparison has to reach into the second
    // to prove that the text changed. The memo gives its line breaks as a single \n, not as CR LF.
    QVERIFY(help.Memo->toPlainText().startsWith(QStringLiteral("Tavrin V1.0\nTekij")));
}

TAVRIN_TEST_MAIN(tst_HelpForm)
#include "tst_helpform.moc"
