// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The text boxes' accessible text, as a screen reader reads it: the character, word, sentence and
// line before, at and after every offset, and every selection, for the texts the boxes hold. The
// reference is QTextBoundaryFinder: the item at an offset runs from the boundary at or before it
// to the next one. Where the boxes answer otherwise on purpose, a row of its own says so. Every
// request runs under a watchdog: one that does not answer fails the test instead of hanging it.
// What the toolkit's own line edit tells (role, names, states, actions, the caret, the selection,
// the characters) is compared with a plain QLineEdit, step by step.
#include "TestMain.h"

#include <Controls.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextBoundaryFinder>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// Ends the program with a failure when a request it watches has not answered in time.
class Watchdog
{
public:
    Watchdog()
        : thread([this] {
              std::unique_lock lock(mutex);
              while (!stopping) {
                  if (watched.empty()) {
                      changed.wait(lock);
                      continue;
                  }
                  if (changed.wait_until(lock, deadline) == std::cv_status::timeout && !watched.empty()) {
                      std::fprintf(stderr, "FAIL! %s: no answer within %d s\n", watched.c_str(), Seconds);
                      std::fflush(stderr);
                      std::_Exit(1);
                  }
              }
          })
    {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_one();
        thread.join();
    }

    // Runs request, which `what` names, under watch.
    template <typename Request> auto operator()(const QString &what, Request request)
    {
        {
            std::lock_guard lock(mutex);
            watched = what.toStdString();
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
        }
        changed.notify_one();
        auto answer = request();
        {
            std::lock_guard lock(mutex);
            watched.clear();
        }
        changed.notify_one();
        return answer;
    }

private:
    static constexpr int Seconds = 5;
    std::mutex mutex;
    std::condition_variable changed;
    std::string watched;
    std::chrono::steady_clock::time_point deadline;
    bool stopping = false;
    std::thread thread;
};

Watchdog &watchdog()
{
    static Watchdog dog;
    return dog;
}

// One answer: the text and where it lies.
struct Item
{
    QString text;
    int start = -1;
    int end = -1;
    bool operator==(const Item &) const = default;
};

QByteArray describe(const Item &item)
{
    return QStringLiteral("\"%1\" %2..%3").arg(item.text).arg(item.start).arg(item.end).toUtf8();
}

// How Qt Test prints an answer that differs.
char *toString(const Item &item)
{
    return qstrdup(describe(item).constData());
}

enum Direction
{
    Before = -1,
    At = 0,
    After = 1
};

const char *name(QAccessible::TextBoundaryType type)
{
    switch (type) {
    case QAccessible::CharBoundary:
        return "character";
    case QAccessible::WordBoundary:
        return "word";
    case QAccessible::SentenceBoundary:
        return "sentence";
    case QAccessible::ParagraphBoundary:
        return "paragraph";
    case QAccessible::LineBoundary:
        return "line";
    case QAccessible::NoBoundary:
        return "whole text";
    }
    return "?";
}

const char *name(Direction direction)
{
    return direction == Before ? "before" : direction == At ? "at" : "after";
}

Item ask(QAccessibleTextInterface *text, QAccessible::TextBoundaryType type, Direction direction, int offset)
{
    const QString what = QStringLiteral("the %1 %2 offset %3")
                             .arg(QLatin1String(name(type)), QLatin1String(name(direction)))
                             .arg(offset);
    return watchdog()(what, [&] {
        Item item;
        if (direction == Before)
            item.text = text->textBeforeOffset(offset, type, &item.start, &item.end);
        else if (direction == At)
            item.text = text->textAtOffset(offset, type, &item.start, &item.end);
        else
            item.text = text->textAfterOffset(offset, type, &item.start, &item.end);
        return item;
    });
}

// The reference: the item of `type` that holds `offset` (inside the text), and the items next to
// it, as QTextBoundaryFinder finds them.
Item reference(const QString &text, QTextBoundaryFinder::BoundaryType type, Direction direction, int offset)
{
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    qsizetype start = finder.position();
    qsizetype end = finder.toNextBoundary();
    if (direction == Before) {
        end = start;
        finder.setPosition(start);
        start = finder.toPreviousBoundary();
    } else if (direction == After) {
        start = end;
        end = finder.toNextBoundary();
    }
    if (start < 0 || end < 0)
        return {};
    return {text.mid(start, end - start), int(start), int(end)};
}

// The boxes' texts: as they start, a single character, a lone "#", a code, digits with a minus
// sign, and each box full to its limit.
void addTexts()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::newRow("empty") << QString() << 6;
    QTest::newRow("one digit") << "7" << 6;
    QTest::newRow("a lone hash") << "#" << 16;
    QTest::newRow("a code") << "#828080" << 16;
    QTest::newRow("a negative number") << "-12" << 6;
    QTest::newRow("a component box full") << "-12345" << 6;
    QTest::newRow("the code box full") << "#828080 #FF00AA." << 16;
    QTest::newRow("words and sentences") << "AB CD. EF" << 16;
}

} // namespace

class tst_EditText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        watchdog();
        QAccessible::setActive(true);
    }
    void itemsInsideTheText_data() { addTexts(); }
    void itemsInsideTheText();
    void intendedDifferences_data();
    void intendedDifferences();
    void everySelectionReadWhole_data() { addTexts(); }
    void everySelectionReadWhole();
    void oneAttributeRun_data() { addTexts(); }
    void oneAttributeRun();
    void sameAsAPlainLineEdit_data() { addTexts(); }
    void sameAsAPlainLineEdit();
};

// Inside the text, every character, word and sentence before, at and after every offset is the
// boundary finder's.
void tst_EditText::itemsInsideTheText()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    TEdit box(nullptr);
    box.setMaxLength(maxLength);
    box.SetText(text);
    QAccessibleTextInterface *accessible = QAccessible::queryAccessibleInterface(&box)->textInterface();
    QVERIFY(accessible);
    const std::pair<QAccessible::TextBoundaryType, QTextBoundaryFinder::BoundaryType> types[] = {
        {QAccessible::CharBoundary, QTextBoundaryFinder::Grapheme},
        {QAccessible::WordBoundary, QTextBoundaryFinder::Word},
        {QAccessible::SentenceBoundary, QTextBoundaryFinder::Sentence}};
    for (const auto &[type, finderType] : types) {
        for (const Direction direction : {Before, At, After}) {
            for (int offset = 0; offset < text.size(); ++offset) {
                const Item told = ask(accessible, type, direction, offset);
                const Item expected = reference(text, finderType, direction, offset);
                QVERIFY2(told == expected, QByteArray(name(type)) + ' ' + name(direction) + " offset " +
                                               QByteArray::number(offset) + ": " + describe(told) +
                                               " instead of " + describe(expected));
            }
        }
    }
}

// Where the boxes answer otherwise than the boundary finder, on purpose, one row each: -1 is the
// end of the text, -2 the caret (which SetText leaves at the end).
void tst_EditText::intendedDifferences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const int word = QAccessible::WordBoundary;
    const int sentence = QAccessible::SentenceBoundary;
    const int line = QAccessible::LineBoundary;
    const int character = QAccessible::CharBoundary;
    const int whole = QAccessible::NoBoundary;

    // At the end of the text, the word and the sentence are the last ones, as the line is: the
    // caret there closes them. The finder has no item after its last boundary.
    QTest::newRow("the word at the end is the last word")
        << "#828080" << word << +At << 7 << "828080" << 1 << 7;
    QTest::newRow("the word at the end offset (-1)") << "#828080" << word << +At << -1 << "828080" << 1 << 7;
    QTest::newRow("the word at the caret (-2), at the end")
        << "#828080" << word << +At << -2 << "828080" << 1 << 7;
    QTest::newRow("the word before the end is the one before the last")
        << "#828080" << word << +Before << 7 << "#" << 0 << 1;
    QTest::newRow("no word after the end") << "#828080" << word << +After << 7 << "" << -1 << -1;
    QTest::newRow("the word at the end of a lone hash") << "#" << word << +At << 1 << "#" << 0 << 1;
    QTest::newRow("the word at the end of a number") << "-12" << word << +At << 3 << "12" << 1 << 3;
    QTest::newRow("the sentence at the end is the last")
        << "AB CD. EF" << sentence << +At << 9 << "EF" << 7 << 9;
    QTest::newRow("the sentence at the end of a code")
        << "#828080" << sentence << +At << -1 << "#828080" << 0 << 7;
    QTest::newRow("the sentence before the end")
        << "AB CD. EF" << sentence << +Before << -1 << "AB CD. " << 0 << 7;
    // A character ends at the end of the text: there is none at the end, the last one is before it.
    QTest::newRow("no character at the end") << "#828080" << character << +At << 7 << "" << -1 << -1;
    QTest::newRow("the character before the end") << "#828080" << character << +Before << -1 << "0" << 6 << 7;
    // A box is one line however it is broken: the finder's line boundaries are where a long text
    // could wrap, which a box never does.
    QTest::newRow("one line, at its start") << "AB CD. EF" << line << +At << 0 << "AB CD. EF" << 0 << 9;
    QTest::newRow("one line, at the end") << "AB CD. EF" << line << +At << 9 << "AB CD. EF" << 0 << 9;
    QTest::newRow("no line before") << "AB CD. EF" << line << +Before << 4 << "" << -1 << -1;
    QTest::newRow("no line after") << "AB CD. EF" << line << +After << 4 << "" << -1 << -1;
    QTest::newRow("the whole text") << "#828080" << whole << +At << 3 << "#828080" << 0 << 7;
    // Offsets outside the text and an empty text have no items.
    for (const int type : {character, word, sentence, line})
        for (const int direction : {+Before, +At, +After}) {
            QTest::addRow("no %s %s an empty text", name(QAccessible::TextBoundaryType(type)),
                          name(Direction(direction)))
                << QString() << type << direction << 0 << "" << -1 << -1;
            QTest::addRow("no %s %s an offset past the end", name(QAccessible::TextBoundaryType(type)),
                          name(Direction(direction)))
                << "-12" << type << direction << 4 << "" << -1 << -1;
        }
}

void tst_EditText::intendedDifferences()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(int, direction);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    QFETCH(int, start);
    QFETCH(int, end);
    TEdit box(nullptr);
    box.setMaxLength(16);
    box.SetText(text);
    QAccessibleTextInterface *accessible = QAccessible::queryAccessibleInterface(&box)->textInterface();
    QVERIFY(accessible);
    QCOMPARE(ask(accessible, QAccessible::TextBoundaryType(type), Direction(direction), offset),
             (Item{expected, start, end}));
}

// Every selection, made forwards and backwards, is told whole: its offsets and its text.
void tst_EditText::everySelectionReadWhole()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    TEdit box(nullptr);
    box.setMaxLength(maxLength);
    box.SetText(text);
    QAccessibleTextInterface *accessible = QAccessible::queryAccessibleInterface(&box)->textInterface();
    QVERIFY(accessible);
    for (int start = 0; start <= text.size(); ++start) {
        for (int length = -start; start + length <= text.size(); ++length) {
            box.setSelection(start, length);
            const QString what = QStringLiteral("the selection from %1, %2 long").arg(start).arg(length);
            const Item told = watchdog()(what, [&] {
                Item item;
                accessible->selection(0, &item.start, &item.end);
                item.text = accessible->text(item.start, item.end);
                return item;
            });
            if (!box.hasSelectedText()) {
                QCOMPARE(accessible->selectionCount(), 0);
                continue;
            }
            QCOMPARE(accessible->selectionCount(), 1);
            QCOMPARE(told, (Item{box.selectedText(), int(box.selectionStart()), int(box.selectionEnd())}));
            QCOMPARE(told.text, text.mid(qMin(start, start + length), qAbs(length)));
        }
    }
}

// The text has no attributes, and the box tells them as one run, the whole text, at every offset.
// A screen reader gathers the runs from the start before it reads a line, and reads what they
// cover: the plain line edit's empty run at each offset reads the text one character short.
void tst_EditText::oneAttributeRun()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QWidget window;
    TEdit box(&window);
    QLineEdit plain(&window);
    for (QLineEdit *edit : {static_cast<QLineEdit *>(&box), &plain}) {
        edit->setMaxLength(maxLength);
        edit->setText(text);
    }
    const auto readAsAScreenReader = [](QAccessibleTextInterface *accessible) {
        int covered = 0;
        for (int offset = 0; offset < accessible->characterCount();) {
            int start = -1, end = -1;
            accessible->attributes(offset, &start, &end);
            covered = qMax(covered, end);
            offset = qMax(end, offset + 1);
        }
        return accessible->text(0, covered);
    };
    QAccessibleTextInterface *ours = QAccessible::queryAccessibleInterface(&box)->textInterface();
    for (int offset = 0; offset <= text.size(); ++offset) {
        int start = -1, end = -1;
        QVERIFY(ours->attributes(offset, &start, &end).isEmpty());
        QCOMPARE(start, 0);
        QCOMPARE(end, int(text.size()));
    }
    QCOMPARE(readAsAScreenReader(ours), text);
    // The plain box's runs, read the same way, lose the last character.
    QCOMPARE(readAsAScreenReader(QAccessible::queryAccessibleInterface(&plain)->textInterface()),
             text.chopped(text.isEmpty() ? 0 : 1));
}

// Everything else the box tells is what the toolkit tells of a plain QLineEdit with the same
// settings, text, caret and selection: its role, names, states and actions, the caret, the
// characters and where they are drawn, and the editing requests.
void tst_EditText::sameAsAPlainLineEdit()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QWidget window;
    TEdit box(&window);
    QLineEdit plain(&window);
    for (QLineEdit *edit : {static_cast<QLineEdit *>(&box), &plain}) {
        edit->setMaxLength(maxLength);
        edit->setText(text);
        edit->setAccessibleName(QStringLiteral("Red"));
        edit->setAccessibleDescription(QStringLiteral("component"));
    }
    box.setGeometry(0, 0, 80, 21);
    plain.setGeometry(0, 30, 80, 21);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box.setFocus();
    QAccessibleInterface *ours = QAccessible::queryAccessibleInterface(&box);
    QAccessibleInterface *theirs = QAccessible::queryAccessibleInterface(&plain);
    QVERIFY(ours->textInterface() && ours->editableTextInterface() && ours->actionInterface());

    const auto compareAll = [&](const QString &step) {
        const QByteArray what = step.toUtf8();
        QVERIFY2(ours->role() == theirs->role(), what);
        QAccessible::State ourState = ours->state();
        QAccessible::State theirState = theirs->state();
        // The focus is the one thing they cannot share.
        ourState.focused = theirState.focused = false;
        QVERIFY2(ourState == theirState, what);
        for (const QAccessible::Text type : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            QVERIFY2(ours->text(type) == theirs->text(type), what);
        QVERIFY2(ours->actionInterface()->actionNames() == theirs->actionInterface()->actionNames(), what);
        QAccessibleTextInterface *ourText = ours->textInterface();
        QAccessibleTextInterface *theirText = theirs->textInterface();
        QVERIFY2(ourText->characterCount() == theirText->characterCount(), what);
        QVERIFY2(ourText->cursorPosition() == theirText->cursorPosition(), what);
        QVERIFY2(ourText->selectionCount() == theirText->selectionCount(), what);
        int ourStart = 0, ourEnd = 0, theirStart = 0, theirEnd = 0;
        ourText->selection(0, &ourStart, &ourEnd);
        theirText->selection(0, &theirStart, &theirEnd);
        QVERIFY2(ourStart == theirStart && ourEnd == theirEnd, what);
        for (int offset = -1; offset <= text.size() + 1; ++offset) {
            const QByteArray at = what + " at offset " + QByteArray::number(offset);
            QVERIFY2(ourText->text(qMax(offset, 0), text.size()) ==
                         theirText->text(qMax(offset, 0), text.size()),
                     at);
            // Characters and the whole line are the toolkit's own answers.
            for (const QAccessible::TextBoundaryType type :
                 {QAccessible::CharBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary})
                for (const Direction direction : {Before, At, After})
                    QVERIFY2(ask(ourText, type, direction, offset) == ask(theirText, type, direction, offset),
                             at + ' ' + name(type) + ' ' + name(direction));
            // Where each character is drawn, as far from the box's corner as in the plain box.
            const QRect ourRect = ourText->characterRect(offset);
            const QRect theirRect = theirText->characterRect(offset);
            QVERIFY2(ourRect.size() == theirRect.size(), at);
            QVERIFY2(ourRect.isNull() || ourRect.topLeft() - box.mapToGlobal(QPoint()) ==
                                             theirRect.topLeft() - plain.mapToGlobal(QPoint()),
                     at + QStringLiteral(" (%1, %2) instead of (%3, %4)")
                              .arg(ourRect.x() - box.mapToGlobal(QPoint()).x())
                              .arg(ourRect.y() - box.mapToGlobal(QPoint()).y())
                              .arg(theirRect.x() - plain.mapToGlobal(QPoint()).x())
                              .arg(theirRect.y() - plain.mapToGlobal(QPoint()).y())
                              .toUtf8());
        }
    };

    compareAll(QStringLiteral("as set"));
    for (int position = 0; position <= text.size(); ++position) {
        ours->textInterface()->setCursorPosition(position);
        theirs->textInterface()->setCursorPosition(position);
        compareAll(QStringLiteral("caret at %1").arg(position));
    }
    ours->textInterface()->setSelection(0, qMin(1, int(text.size())), int(text.size()));
    theirs->textInterface()->setSelection(0, qMin(1, int(text.size())), int(text.size()));
    compareAll(QStringLiteral("selected from 1"));
    ours->textInterface()->removeSelection(0);
    theirs->textInterface()->removeSelection(0);
    compareAll(QStringLiteral("selection removed"));
    ours->textInterface()->addSelection(0, int(text.size()));
    theirs->textInterface()->addSelection(0, int(text.size()));
    compareAll(QStringLiteral("selection added"));
    ours->editableTextInterface()->insertText(1, QStringLiteral("9"));
    theirs->editableTextInterface()->insertText(1, QStringLiteral("9"));
    compareAll(QStringLiteral("9 inserted"));
    ours->editableTextInterface()->replaceText(0, 2, QStringLiteral("#A"));
    theirs->editableTextInterface()->replaceText(0, 2, QStringLiteral("#A"));
    compareAll(QStringLiteral("replaced"));
    ours->editableTextInterface()->deleteText(1, 2);
    theirs->editableTextInterface()->deleteText(1, 2);
    compareAll(QStringLiteral("deleted"));
    ours->setText(QAccessible::Value, QStringLiteral("12"));
    theirs->setText(QAccessible::Value, QStringLiteral("12"));
    QCOMPARE(box.text(), plain.text());
    box.setReadOnly(true);
    plain.setReadOnly(true);
    compareAll(QStringLiteral("read-only"));
    QCOMPARE(ours->textInterface()->offsetAtPoint(box.mapToGlobal(QPoint(20, 10))),
             theirs->textInterface()->offsetAtPoint(plain.mapToGlobal(QPoint(20, 10))));
}

TAVRIN_TEST_MAIN(tst_EditText)
#include "tst_edittext.moc"
