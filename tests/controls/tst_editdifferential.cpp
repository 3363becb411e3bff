// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text boxes beside a plain QLineEdit: the same editing steps, played on a plain box with the
// same length limit and starting text and on each of the program's boxes (a colour component box,
// 6 characters, and the code box, 16 characters in upper case), must leave both alike after every
// step: text, caret, selection, undo and redo, and how often the caret's move was reported. Where
// the boxes differ on purpose, the row says so by giving the plain box the steps as the box's entry
// rule leaves them. QLineEdit has no public call that only closes an undo step, as a paste must:
// the box moves its caret for it where Qt would not report a move, and a step that ends "+N" says
// how many more caret moves the box reports there.
// Run on the offscreen platform, whose clipboard has no primary selection, and again on an X server
// (label e2e), where the middle button and Ctrl+Shift+Insert paste the primary selection.
#include "TestMain.h"

#include <Controls.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// One box's state after a step.
struct State
{
    QString text;
    int cursor = 0;
    int selectionStart = -1;
    QString selected;
    bool undo = false;
    bool redo = false;
    int moves = 0; // cursorPositionChanged so far

    QString describe() const
    {
        return QStringLiteral("\"%1\" caret %2, selection %3 \"%4\", undo %5, redo %6, %7 caret moves")
            .arg(text)
            .arg(cursor)
            .arg(selectionStart)
            .arg(selected)
            .arg(undo)
            .arg(redo)
            .arg(moves);
    }
    bool operator==(const State &) const = default;
};

// Triggers the item of the box's edit menu whose caption starts with the toolkit's `caption`.
bool chooseFromMenu(QLineEdit *box, const char *caption)
{
    const QPoint at = box->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    const QString wanted = QCoreApplication::translate("QLineEdit", caption);
    QAction *chosen = nullptr;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->text().section(u'\t', 0, 0) == wanted)
            chosen = action;
    }
    if (chosen && chosen->isEnabled())
        chosen->trigger();
    menu->close();
    return chosen;
}

void sendKeyText(QLineEdit *box, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &release);
}

// Plays one step. Steps: "type TEXT" (key by key), "key SEQUENCE" (one key, as QKeySequence names
// it), "text TEXT" (one key that carries TEXT), "clip TEXT" and "primary TEXT" (what the clipboard
// and the primary selection hold), "middle" (the middle button at the box's centre), "drop TEXT"
// (a drag from another program dropped at the caret), "im TEXT" (an input method's commit), "pre
// TEXT" (its pre-edit), "menu CAPTION" (an item of the edit menu).
// The step without its "+N".
QString withoutMoreMoves(const QString &step)
{
    static const QRegularExpression more(QStringLiteral(" \\+\\d$"));
    return QString(step).remove(more);
}

int moreMoves(const QString &step)
{
    return step == withoutMoreMoves(step) ? 0 : step.back().digitValue();
}

void play(QLineEdit *box, const QString &step)
{
    const QString verb = step.section(u' ', 0, 0);
    const QString argument = step.section(u' ', 1);
    box->setFocus();
    if (verb == QLatin1String("type")) {
        QTest::keyClicks(box, argument);
    } else if (verb == QLatin1String("key")) {
        const QKeyCombination key = QKeySequence::fromString(argument)[0];
        QTest::keyClick(box, key.key(), key.keyboardModifiers());
    } else if (verb == QLatin1String("text")) {
        sendKeyText(box, argument);
    } else if (verb == QLatin1String("clip")) {
        QGuiApplication::clipboard()->setText(argument);
    } else if (verb == QLatin1String("primary")) {
        if (QGuiApplication::clipboard()->supportsSelection())
            QGuiApplication::clipboard()->setText(argument, QClipboard::Selection);
    } else if (verb == QLatin1String("middle")) {
        QTest::mouseClick(box, Qt::MiddleButton, Qt::NoModifier, box->rect().center());
    } else if (verb == QLatin1String("drop")) {
        QMimeData data;
        data.setText(argument);
        const QPoint at = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
    } else if (verb == QLatin1String("im")) {
        QInputMethodEvent commit;
        commit.setCommitString(argument);
        QApplication::sendEvent(box, &commit);
    } else if (verb == QLatin1String("pre")) {
        QInputMethodEvent preedit(argument, {{QInputMethodEvent::Cursor, int(argument.size()), 1, {}}});
        QApplication::sendEvent(box, &preedit);
    } else if (verb == QLatin1String("menu")) {
        QVERIFY2(chooseFromMenu(box, argument.toLatin1().constData()), qPrintable(step));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
    }
}

// Plays the steps from the starting text and records the state after each.
QList<State> playAll(QLineEdit *box, const QString &start, const QStringList &steps)
{
    box->setText(start);
    QGuiApplication::clipboard()->setText(QStringLiteral("cb"));
    int moves = 0;
    const QMetaObject::Connection counting =
        QObject::connect(box, &QLineEdit::cursorPositionChanged, box, [&moves] { ++moves; });
    QList<State> states;
    for (const QString &step : steps) {
        play(box, withoutMoreMoves(step));
        states.append({box->text(), box->cursorPosition(), box->selectionStart(), box->selectedText(),
                       box->isUndoAvailable(), box->isRedoAvailable(), moves});
    }
    QObject::disconnect(counting);
    return states;
}

enum class Box
{
    Component,
    Code,
};

const QString Smile = QStringLiteral("\U0001F600");
const QString Joiner = QStringLiteral("\u200D");

} // namespace

class tst_EditDifferential : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameStepsAsPlainQt_data();
    void sameStepsAsPlainQt();
    void primarySelectionPastes_data();
    void primarySelectionPastes();
};

void tst_EditDifferential::sameStepsAsPlainQt_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("steps");
    // The steps as the plain box gets them, where the box differs on purpose; empty: the same.
    QTest::addColumn<QStringList>("plainSteps");

    struct Row
    {
        const char *name;
        QString start;
        QStringList steps;
        QStringList plainSteps = {};
    };
    // The same in both boxes: digits, which the code box's upper case leaves alone.
    const Row both[] = {
        {"typing runs and caret moves",
         "12",
         {"type 34", "key Left", "key Left", "type 5", "key Home", "type 6", "key End", "key Ctrl+Z",
          "key Ctrl+Z", "key Ctrl+Z", "key Ctrl+Shift+Z", "key Ctrl+Y"}},
        {"Backspace and Delete over selections",
         "12345",
         {"key Shift+Left", "key Shift+Left", "key Backspace", "key Home", "key Shift+Right", "key Delete",
          "key Ctrl+Z", "key Ctrl+Z", "key Ctrl+Shift+Z"}},
        {"select all, Delete, paste, undo",
         "12345",
         {"clip 9", "key Ctrl+A", "key Delete", "key Ctrl+V", "key Ctrl+Z", "key Ctrl+Z", "key Ctrl+Shift+Z",
          "key Ctrl+Shift+Z"}},
        {"pastes at moved carets",
         "12",
         {"clip 3", "key Home", "key Ctrl+V", "key End", "key Ctrl+V +2", "key Left", "key Ctrl+V +2",
          "key Ctrl+Z", "key Ctrl+Z", "key Ctrl+Z", "key Ctrl+Y"}},
        {"paste after typing, typing after paste",
         "",
         {"clip 34", "type 12", "key Ctrl+V +2", "type 5", "key Ctrl+Z", "key Ctrl+Z", "key Ctrl+Z",
          "key Ctrl+Y", "key Ctrl+Y"}},
        {"paste over a selection of the same length, then typing",
         "12",
         {"clip 34", "key Ctrl+A", "key Ctrl+V +2", "type 5", "key Ctrl+Z", "key Ctrl+Z"}},
        {"paste over part of the text",
         "12345",
         {"clip 9", "key Home", "key Shift+Right", "key Shift+Right", "key Ctrl+V", "type 8", "key Ctrl+Z",
          "key Ctrl+Z", "key Ctrl+Shift+Z"}},
        {"paste into an empty box", "", {"clip 42", "key Ctrl+V", "key Ctrl+Z", "key Ctrl+Shift+Z"}},
        {"Shift+Insert",
         "12",
         {"clip 3", "key Shift+Insert", "key Ctrl+A", "key Shift+Insert +1", "key Ctrl+Z"}},
        {"Ctrl+Shift+Insert pastes the primary selection",
         "12",
         {"clip 3", "primary 4", "key Ctrl+Shift+Insert", "key Ctrl+Z"}},
        {"the middle button", "12", {"primary 4", "middle", "key Ctrl+Z"}},
        {"drops", "12", {"key Home", "drop 3", "key End", "drop 4", "key Ctrl+Z", "key Ctrl+Z"}},
        {"input method commits and pre-edit",
         "1",
         {"pre 2", "im 2", "pre 3", "pre 34", "im 34", "key Ctrl+Z", "key Ctrl+Shift+Z"}},
        {"the edit menu",
         "123",
         {"key Shift+Left", "menu Cu&t", "menu &Undo", "menu &Redo", "menu Select All", "menu &Copy",
          "key End", "menu &Paste +2", "key Shift+Left", "menu Delete +2", "type 9", "key Ctrl+Z",
          "menu &Undo"}},
        {"undo and redo chains",
         "",
         {"type 1", "key Left", "type 2", "key End", "type 3", "key Ctrl+Z", "key Ctrl+Z", "key Ctrl+Z",
          "key Ctrl+Z", "key Ctrl+Shift+Z", "key Ctrl+Shift+Z", "type 4", "key Ctrl+Y", "key Ctrl+Z"}},
        {"format characters", "1", {"text " + Joiner, "type 2", "im " + Joiner, "key Ctrl+Z"}},
        {"typing after a surrogate pair",
         "1",
         {"text " + Smile, "type 2", "key Backspace", "key Backspace", "key Ctrl+Z"}},
        // What the boxes leave out, stated as what the plain box is given instead.
        {"control characters typed, committed, pasted and dropped",
         "1",
         {"text 2\u00033", "im 4\t5", "clip 6\u001b7", "key Ctrl+V +2", "drop 8\u00859"},
         {"text 23", "im 45", "clip 67", "key Ctrl+V", "drop 89"}},
        {"only the first line",
         "",
         {"clip 12\n34", "key Ctrl+V", "im 5\r\n6", "key Ctrl+Z"},
         {"clip 12", "key Ctrl+V", "im 5", "key Ctrl+Z"}},
    };
    for (const Row &row : both) {
        QTest::addRow("component box, %s", row.name)
            << int(Box::Component) << row.start << row.steps << row.plainSteps;
        QTest::addRow("code box, %s", row.name) << int(Box::Code) << row.start << row.steps << row.plainSteps;
    }

    // The component box: 6 places.
    QTest::newRow("component box, surrogate pair at one place left")
        << int(Box::Component) << "12"
        << QStringList{"type 345", "text " + Smile, "key Ctrl+Z", "key Ctrl+Shift+Z"}
        // The plain box takes half of the pair and, with it, its undo history; the box types nothing.
        << QStringList{"type 345", "key Escape", "key Ctrl+Z", "key Ctrl+Shift+Z"};
    QTest::newRow("component box, surrogate pairs that fit")
        << int(Box::Component) << "12"
        << QStringList{"text " + Smile, "text " + Smile, "key Backspace", "key Ctrl+Z"} << QStringList{};
    QTest::newRow("component box, a pasted pair across the limit")
        << int(Box::Component) << "1234" << QStringList{"clip 5" + Smile, "key Ctrl+V", "key Ctrl+Z"}
        << QStringList{"clip 5", "key Ctrl+V", "key Ctrl+Z"};
    QTest::newRow("component box, a format character at the limit")
        << int(Box::Component) << "12345" << QStringList{"text " + Joiner, "type 6", "key Ctrl+Z"}
        << QStringList{};
    QTest::newRow("component box, typing at the limit")
        << int(Box::Component) << "123456" << QStringList{"type 7", "key Ctrl+A", "type 8", "key Ctrl+Z"}
        << QStringList{};

    // The code box: 16 places, upper case.
    QTest::newRow("code box, lower case typed, committed, pasted and dropped")
        << int(Box::Code) << "#" << QStringList{"type ab", "im c",       "clip d",     "key Ctrl+V +2",
                                                "drop e",  "key Ctrl+Z", "key Ctrl+Z", "key Ctrl+Y"}
        << QStringList{"type AB", "im C",       "clip D",     "key Ctrl+V",
                       "drop E",  "key Ctrl+Z", "key Ctrl+Z", "key Ctrl+Y"};
    QTest::newRow("code box, a code from a spreadsheet cell")
        << int(Box::Code) << "#808080"
        << QStringList{"clip #0a0b0c\t", "key Ctrl+A", "key Ctrl+V +2", "key Ctrl+Z"}
        << QStringList{"clip #0A0B0C", "key Ctrl+A", "key Ctrl+V", "key Ctrl+Z"};
    QTest::newRow("code box, a surrogate pair at one place left")
        << int(Box::Code) << "#12345678901234" << QStringList{"type a", "text " + Smile, "key Ctrl+Z"}
        << QStringList{"type A", "key Escape", "key Ctrl+Z"};
}

void tst_EditDifferential::sameStepsAsPlainQt()
{
    QFETCH(int, box);
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, plainSteps);
    if (plainSteps.isEmpty())
        plainSteps = steps;
    for (QString &step : plainSteps)
        step = withoutMoreMoves(step);
    QCOMPARE(plainSteps.size(), steps.size());

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *plain = new QLineEdit(&window);
    auto *edit = new TEdit(&window);
    layout->addWidget(plain);
    layout->addWidget(edit);
    const int maxLength = Box(box) == Box::Code ? 16 : 6;
    plain->setMaxLength(maxLength);
    edit->setMaxLength(maxLength);
    edit->SetUpperCase(Box(box) == Box::Code);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QList<State> expected = playAll(plain, start, plainSteps);
    const QList<State> actual = playAll(edit, start, steps);
    int more = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        more += moreMoves(steps[i]);
        expected[i].moves += more;
        QVERIFY2(actual[i] == expected[i],
                 qPrintable(QStringLiteral("after \"%1\": the box %2, a plain box %3")
                                .arg(steps[i], actual[i].describe(), expected[i].describe())));
    }
}

void tst_EditDifferential::primarySelectionPastes_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("Ctrl+Shift+Insert") << "key Ctrl+Shift+Insert";
    QTest::newRow("the middle button") << "middle";
}

void tst_EditDifferential::primarySelectionPastes()
{
    // Where there is a primary selection, the rows above that paste it do paste it.
    QFETCH(QString, step);
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("This platform has no primary selection; the run on an X server checks it");
    TEdit edit(nullptr);
    edit.setMaxLength(6);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    const QList<State> states = playAll(&edit, QStringLiteral("12"), {"clip 3", "primary 4", step});
    QVERIFY2(states.last().text.contains(u'4'), qPrintable(states.last().describe()));
    QVERIFY(!states.last().text.contains(u'3'));
}

TAVRIN_TEST_MAIN(tst_EditDifferential)
#include "tst_editdifferential.moc"
