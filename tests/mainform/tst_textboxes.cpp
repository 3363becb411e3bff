// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text boxes of the main window: every colour code shows whole in the code box, and whichever
// way a text comes in, the boxes take its first line, without control characters, the code box in
// upper case, and a length limit never splits a character.
// Registered once for each font situation; TAVRIN_EXPECTED_FAMILY names the family the run
// must find in use.
#include "TestMain.h"

#include <MainForm.h>

#include <QClipboard>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QMimeData>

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

// How a text comes into a box.
enum class Entry
{
    Typing,      // a key press that carries the text
    InputMethod, // a text committed by an input method
    Insert,      // the box's insert()
    Paste,       // Ctrl+V from the clipboard
    Drop,        // dropped with the mouse
    Program,     // SetText from the program, with the whole new text
};

// Every way in, with its name in the test rows.
const std::pair<Entry, const char *> Entries[] = {
    {Entry::Typing, "typed"},  {Entry::InputMethod, "input method"},
    {Entry::Insert, "insert"}, {Entry::Paste, "pasted"},
    {Entry::Drop, "dropped"},  {Entry::Program, "set by the program"},
};

void enterText(TEdit *box, Entry entry, const QString &text)
{
    switch (entry) {
    case Entry::Typing: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
        break;
    }
    case Entry::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
        break;
    }
    case Entry::Insert:
        box->insert(text);
        break;
    case Entry::Paste:
        // Through the box's own paste, as Ctrl+V reaches it.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Entry::Drop: {
        QMimeData data;
        data.setText(text);
        const QPoint at = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        // The application takes a drop only where a drag has entered.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        QVERIFY(drop.isAccepted());
        break;
    }
    case Entry::Program:
        box->SetText(text);
        break;
    }
}

} // namespace

class tst_TextBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontInUse();
    void codesShowWhole_data();
    void codesShowWhole();
    void lengthLimitKeepsWholeCharacters_data();
    void lengthLimitKeepsWholeCharacters();
    void entriesAreCleaned_data();
    void entriesAreCleaned();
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

void tst_TextBoxes::lengthLimitKeepsWholeCharacters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");

    const QString smile = QStringLiteral("\U0001F600");
    const QString upper = QStringLiteral("\U0001D400"); // mathematical bold capital A
    struct Case
    {
        const char *name;
        const char *box;
        QString before;
        int cursor; // -1: at the end
        QString text;
        QString after;
    };
    const Case cases[] = {
        {"code box, one unit left", "EditHTML", "#ABCDEF12345678", -1, smile, "#ABCDEF12345678"},
        {"code box, pair across the limit", "EditHTML", "", -1, "#12345678901234" + smile + "X",
         "#12345678901234"},
        {"code box, pair just fits", "EditHTML", "", -1, "#1234567890123" + smile + "X",
         "#1234567890123" + smile},
        {"code box, in the middle", "EditHTML", "#1234", 1, "ABCDEFGHIJ" + upper, "#ABCDEFGHIJ1234"},
        {"component box, pair across the limit", "EditR", "", -1, "12345" + smile, "12345"},
        {"component box, in the middle", "EditG", "12", 1, "345" + smile, "13452"},
        {"component box, pairs that fit", "EditB", "", -1, smile + smile + smile, smile + smile + smile},
        {"component box, a lone half", "EditB", "", -1, "1" + smile.left(1) + "2" + smile.right(1), "12"},
    };
    for (const auto &[entry, how] : Entries) {
        for (const Case &c : cases) {
            // The program replaces the whole text: only the cases that add at the end apply.
            if (entry == Entry::Program && (c.cursor >= 0 || !c.before.isEmpty()))
                continue;
            QTest::addRow("%s, %s", c.name, how)
                << QString::fromLatin1(c.box) << int(entry) << c.before << c.cursor << c.text << c.after;
        }
    }
}

void tst_TextBoxes::lengthLimitKeepsWholeCharacters()
{
    QFETCH(QString, box);
    QFETCH(int, entry);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, text);
    QFETCH(QString, after);
    TMainForm1 form(0x0409);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *edit = form.findChild<TEdit *>(box);
    QVERIFY(edit);
    edit->SetText(before);
    edit->setCursorPosition(cursor < 0 ? before.size() : cursor);
    enterText(edit, Entry(entry), text);
    QCOMPARE(edit->Text(), after);
    QVERIFY(edit->Text().isValidUtf16());
    if (edit == form.EditHTML) {
        // Copy carries the box's text whole.
        form.CopyButtonClick(nullptr);
        QCOMPARE(QGuiApplication::clipboard()->text(), "<FONT COLOR=" + after + "> </FONT>");
    }
}

void tst_TextBoxes::entriesAreCleaned_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("red");

    struct Case
    {
        const char *name;
        const char *box;
        QString text;
        QString after;
        QString red; // the red box afterwards
    };
    const Case cases[] = {
        {"lower case code", "EditHTML", "#1a2b3c", "#1A2B3C", "26"},
        {"code with a trailing tab, as from a spreadsheet", "EditHTML", "#1a2b3c\t", "#1A2B3C", "26"},
        {"C0 and C1 controls in a code", "EditHTML", QStringLiteral("#f\u0000f\u001b0\u00850\u009e0\u007f0"),
         "#FF0000", "255"},
        {"code and a second line", "EditHTML", "#00ff00\r\n#0000ff", "#00FF00", "0"},
        {"controls in a number", "EditR", QString::fromUtf16(u"2\u00090\u00019"), "209", "209"},
        {"an emoji with a joiner stays whole", "EditR", QString::fromUtf16(u"\U0001F469\u200D\U0001F4BB"),
         QString::fromUtf16(u"\U0001F469\u200D\U0001F4BB"),
         QString::fromUtf16(u"\U0001F469\u200D\U0001F4BB")},
        // What a key may type, by Qt's rule: a private-use character, not an unassigned one.
        {"private use stays, unassigned goes", "EditR", QString::fromUtf16(u"1\uE000\u03782"),
         QString::fromUtf16(u"1\uE0002"), QString::fromUtf16(u"1\uE0002")},
    };
    for (const auto &[entry, how] : Entries) {
        for (const Case &c : cases)
            QTest::addRow("%s, %s", c.name, how)
                << QString::fromLatin1(c.box) << int(entry) << c.text << c.after << c.red;
    }
}

void tst_TextBoxes::entriesAreCleaned()
{
    QFETCH(QString, box);
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(QString, red);
    TMainForm1 form(0x0409);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *edit = form.findChild<TEdit *>(box);
    QVERIFY(edit);
    edit->setFocus();
    edit->SetText(QString());
    enterText(edit, Entry(entry), text);
    QCOMPARE(edit->Text(), after);
    QCOMPARE(form.EditR->Text(), red);
    form.CopyButtonClick(nullptr);
    QCOMPARE(QGuiApplication::clipboard()->text(), "<FONT COLOR=" + form.EditHTML->Text() + "> </FONT>");
}

TAVRIN_TEST_MAIN(tst_TextBoxes)
#include "tst_textboxes.moc"
