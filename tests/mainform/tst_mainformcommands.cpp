// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands: presets, Copy, Help and F1, and the menu marks kept by the timer,
// which ticks on the events that change them.
#include "ProgramFixture.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <HelpForm.h>
#include <MainForm.h>

#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>

namespace {

// The font colour of the code box while its text is not a complete code.
const QColor Red(255, 0, 0);

// An event filter that counts the presses of one key that reach the object it is installed on. It
// shows that a key handled by the window was still passed on to the focused control.
class KeyCounter : public QObject
{
public:
    explicit KeyCounter(int key) : key(key) {}
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only KeyPress counts: releases and the ShortcutOverride that Qt sends ahead of a press
        // have other types, so one key stroke counts once.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == key)
            ++count;
        // Returning false lets the event go on to the control; true would swallow it and change
        // what the test observes.
        return false;
    }

private:
    int key;
};

} // namespace

// Tests that involve the help window build a Program, which holds both windows; those about the
// main window alone may make just a TMainForm1. Each test has its own windows, but Language is
// shared between them all.
class tst_MainFormCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Some tests choose Finnish or store it directly, and the value outlives their form.
    void cleanup() { Language = LanguageEnglish; }
    void presets_data();
    void presets();
    void copyTakesCodeBoxAsItStands_data();
    void copyTakesCodeBoxAsItStands();
    void helpTogglesAndKeepsFocus();
    void minimisingTakesHelpAlong();
    void f1TogglesWithAnyModifierAndRepeat();
    void marksFollowAtOnce_data();
    void marksFollowAtOnce();
    void openingMenuShowsMarksRight_data();
    void openingMenuShowsMarksRight();
    void startUpLanguageIsMarked_data();
    void startUpLanguageIsMarked();
    void unchangedMarksTouchNothing();
    void closeButtonClosesWindow();
};

// The first column is the object name of the menu item, by which the test finds it.
void tst_MainFormCommands::presets_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("code");
    QTest::newRow("Black") << "Black1"
                           << "#000000";
    QTest::newRow("Red") << "Red1"
                         << "#FF0000";
    QTest::newRow("Green") << "Green1"
                           << "#00FF00";
    QTest::newRow("Blue") << "Blue1"
                          << "#0000FF";
    QTest::newRow("Cyan") << "Cyan1"
                          << "#00FFFF";
    QTest::newRow("Magenta") << "Magenta1"
                             << "#FF00FF";
    QTest::newRow("Yellow") << "Yellow1"
                            << "#FFFF00";
    QTest::newRow("White") << "White1"
                           << "#FFFFFF";
}

void tst_MainFormCommands::presets()
{
    QFETCH(QString, item);
    QFETCH(QString, code);
    TMainForm1 form(0x0409);
    // A red, half-typed code beforehand: the preset replaces it and its colour.
    form.EditHTML->selectAll();
    // Typed over the selected text, this leaves "#12", too short for a colour. The check below
    // makes sure that the box really is red before the preset is asked to clear it.
    QTest::keyClicks(form.EditHTML, QStringLiteral("#12"));
    QCOMPARE(form.EditHTML->FontColour(), Red);
    form.findChild<QAction *>(item)->trigger();
    // The parsed code supplies the expected numbers for the boxes, track bars and swatch:
    // "#FF00FF" gives 255, 0 and 255.
    const ParsedCode expected = ParseHTMLCode(code);
    QCOMPARE(form.EditHTML->Text(), code);
    QVERIFY(form.EditHTML->FontColour() != Red);
    QCOMPARE(form.EditR->Text(), QString::number(expected.red));
    QCOMPARE(form.EditG->Text(), QString::number(expected.green));
    QCOMPARE(form.EditB->Text(), QString::number(expected.blue));
    QCOMPARE(form.TrackBarR->Position(), expected.red);
    QCOMPARE(form.TrackBarG->Position(), expected.green);
    QCOMPARE(form.TrackBarB->Position(), expected.blue);
    QCOMPARE(form.Shape->BrushColour(), QColor(expected.red, expected.green, expected.blue));
    // A preset is a command, not a state, so choosing it must leave no mark.
    QVERIFY(!form.findChild<QAction *>(item)->isChecked());
}

// The fragment is built from the text in the box, not from the last valid colour. An unfinished
// code is therefore copied as it is, and an empty box gives "COLOR=" with nothing after it.
void tst_MainFormCommands::copyTakesCodeBoxAsItStands_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("valid") << "#123456"
                           << "<FONT COLOR=#123456> </FONT>";
    QTest::newRow("lower case shown upper") << "#abcdef"
                                            << "<FONT COLOR=#ABCDEF> </FONT>";
    QTest::newRow("half-typed") << "#12"
                                << "<FONT COLOR=#12> </FONT>";
    QTest::newRow("five digits") << "#12345"
                                 << "<FONT COLOR=#12345> </FONT>";
    QTest::newRow("empty") << ""
                           << "<FONT COLOR=> </FONT>";
    QTest::newRow("sixteen characters") << "#1234567890ABCDE"
                                        << "<FONT COLOR=#1234567890ABCDE> </FONT>";
}

void tst_MainFormCommands::copyTakesCodeBoxAsItStands()
{
    QFETCH(QString, typed);
    QFETCH(QString, fragment);
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The clipboard starts with an image and HTML, so the check of the formats can tell a full
    // replacement from text merely added. setMimeData takes ownership, so the object is not
    // deleted here.
    auto *before = new QMimeData;
    before->setImageData(QImage(4, 4, QImage::Format_RGB32));
    before->setHtml(QStringLiteral("<b>old</b>"));
    QGuiApplication::clipboard()->setMimeData(before);

    typeInto(form.EditHTML, typed, true);
    // Both are noted before the click, as copying may neither correct the code nor change its font
    // colour, even where the text is not a valid code.
    const QColor textColour = form.EditHTML->FontColour();
    const QString code = form.EditHTML->Text();
    QTest::mouseClick(form.CopyButton, Qt::LeftButton);

    const QMimeData *now = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(now->text(), fragment);
    // Plain text must be the only format: a program that pastes HTML first would otherwise get the
    // old content or a rendered fragment instead of the tag itself.
    QCOMPARE(now->formats(), QStringList{"text/plain"});
    QCOMPARE(form.EditHTML->Text(), code);
    QCOMPARE(form.EditHTML->FontColour(), textColour);
    // A click leaves the focus on the button, as on any push button.
    QCOMPARE(form.focusWidget(), form.CopyButton);
}

void tst_MainFormCommands::helpTogglesAndKeepsFocus()
{
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.EditG->setFocus();
    form.Help1->trigger();
    QVERIFY(program.help.isVisible());
    // The window system hands activation over through events, so the test waits until the main
    // window is the active one before it asks for the focus.
    QTRY_VERIFY(form.isActiveWindow());
    // The focus must be back in the same box, so that a user can go on typing with help on screen.
    QCOMPARE(QApplication::focusWidget(), form.EditG);
    form.Help1->trigger();
    QVERIFY(!program.help.isVisible());
    QCOMPARE(QApplication::focusWidget(), form.EditG);
}

void tst_MainFormCommands::minimisingTakesHelpAlong()
{
    Program program;
    QVERIFY(QTest::qWaitForWindowExposed(&program.form));
    program.form.Help1->trigger();
    program.form.showMinimized();
    // The state is polled because it may reach the help window only after some events have been
    // handled.
    QTRY_VERIFY(program.help.windowState() & Qt::WindowMinimized);
    // Qt counts a minimised window as visible. This tells minimising apart from hiding, after
    // which the help window would not come back with the main window.
    QVERIFY(program.help.isVisible());
    program.form.showNormal();
    QTRY_VERIFY(!(program.help.windowState() & Qt::WindowMinimized));
    QVERIFY(program.help.isVisible());
    // A hidden help window stays hidden.
    program.form.Help1->trigger();
    program.form.showMinimized();
    program.form.showNormal();
    // Restoring the main window may bring back only a help window that was minimised along with
    // it, not one the user had put away.
    QVERIFY(!program.help.isVisible());
}

void tst_MainFormCommands::f1TogglesWithAnyModifierAndRepeat()
{
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    KeyCounter counter(Qt::Key_F1);
    // A track bar, a text box and a button each treat keys in their own way, and F1 must work from
    // all three.
    for (QWidget *control : QList<QWidget *>{form.TrackBarB, form.EditHTML, form.CopyButton}) {
        control->setFocus();
        control->installEventFilter(&counter);
        // Read anew for each control, because each makes seven toggles, an odd number, and so
        // leaves the help window in the opposite state for the next.
        bool shown = program.help.isVisible();
        for (Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
              Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
            QTest::keyClick(control, Qt::Key_F1, modifiers);
            shown = !shown;
            QCOMPARE(program.help.isVisible(), shown);
        }
        // A held key toggles again with every repetition.
        for (int repeat = 0; repeat < 3; ++repeat) {
            // The last argument marks the press as an auto-repeat. No release comes between the
            // presses, as with a key held down.
            QTest::simulateEvent(control, true, Qt::Key_F1, Qt::NoModifier, QString(), true);
            shown = !shown;
            QCOMPARE(program.help.isVisible(), shown);
        }
        // One release ends the held key, so the next control does not start with F1 still down.
        QTest::simulateEvent(control, false, Qt::Key_F1, Qt::NoModifier, QString(), false);
        control->removeEventFilter(&counter);
    }
    // The key went on to the focused control each time.
    QCOMPARE(counter.count, 3 * 7);
}

namespace {

// The state of the three checkable menu items, compared as one value, so that a failure shows all
// of them together.
struct Marks
{
    bool help;
    bool english;
    bool finnish;
    bool operator==(const Marks &) const = default;
};

// QCOMPARE finds this by the argument's type and prints its result on failure, such as "Help 1,
// English 1, Finnish 0". It frees the text with delete[], so the text must come from qstrdup.
char *toString(const Marks &marks)
{
    return qstrdup(QStringLiteral("Help %1, English %2, Finnish %3")
                       .arg(marks.help)
                       .arg(marks.english)
                       .arg(marks.finnish)
                       .toLatin1()
                       .constData());
}

Marks marksOf(const TMainForm1 &form)
{
    return {form.Help1->isChecked(), form.English1->isChecked(), form.Finnish1->isChecked()};
}

// Opens the menu with the drop-down button, as a user does, and returns the marks it shows while
// it is open.
Marks marksInOpenMenu(TMainForm1 &form)
{
    // If the callback below never runs, this stays all false. No caller expects that, as each
    // expects one language to be marked, so the comparison fails.
    Marks shown{};
    bool open = false;
    // Set before the press, so that it runs from the event loop while the menu is up. It must
    // close the menu again, and it must run before this function returns, since it writes to local
    // variables by reference.
    QTimer::singleShot(0, &form, [&] {
        // Noted before the menu is closed, so the warning below can tell a menu that never
        // appeared from one with wrong marks.
        open = form.PopupMenu->isVisible();
        shown = marksOf(form);
        form.PopupMenu->close();
    });
    QTest::mousePress(form.ToolbarButton971, Qt::LeftButton, {}, QPoint(12, 12));
    QTest::mouseRelease(form.ToolbarButton971, Qt::LeftButton, {}, QPoint(12, 12));
    if (!open)
        qWarning("the menu did not open");
    return shown;
}

} // namespace

// A step is either one of the names the test handles itself or the object name of a menu item. The
// other columns give the help window before and after it and the language afterwards.
void tst_MainFormCommands::marksFollowAtOnce_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("helpShownBefore");
    QTest::addColumn<bool>("helpShown");
    QTest::addColumn<int>("language");
    QTest::newRow("Help item shows") << "Help1" << false << true << LanguageEnglish;
    QTest::newRow("Help item hides") << "Help1" << true << false << LanguageEnglish;
    QTest::newRow("F1 in the main window shows") << "F1 main" << false << true << LanguageEnglish;
    QTest::newRow("F1 in the main window hides") << "F1 main" << true << false << LanguageEnglish;
    QTest::newRow("close box of the help window") << "close help" << true << false << LanguageEnglish;
    QTest::newRow("F1 in the help window") << "F1 help" << true << false << LanguageEnglish;
    QTest::newRow("help window hidden by other code") << "hide help" << true << false << LanguageEnglish;
    QTest::newRow("Finnish item") << "Finnish1" << false << false << LanguageFinnish;
    QTest::newRow("English item, already in force") << "English1" << true << true << LanguageEnglish;
}

// The marks are right as soon as the step has been handled, before the event loop runs again.
void tst_MainFormCommands::marksFollowAtOnce()
{
    QFETCH(QString, step);
    QFETCH(bool, helpShownBefore);
    QFETCH(bool, helpShown);
    QFETCH(int, language);
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (helpShownBefore) {
        // Help is brought up by the program's own command, not by show(), so the marks start in a
        // state the program has reached by itself.
        QTest::keyClick(form.CloseButton, Qt::Key_F1);
        QVERIFY(program.help.isVisible());
        // Without this a mark that was already wrong could look as if the step had set it. The
        // parentheses keep the macro from taking the commas in the braces as separators between
        // its arguments.
        QCOMPARE(marksOf(form), (Marks{true, true, false}));
    }

    // Steps without a branch of their own, "Finnish1" and "English1", reach the last else and are
    // looked up by name.
    if (step == QLatin1String("Help1"))
        form.Help1->trigger();
    else if (step == QLatin1String("F1 main"))
        QTest::keyClick(form.CloseButton, Qt::Key_F1);
    else if (step == QLatin1String("close help"))
        program.help.close();
    else if (step == QLatin1String("F1 help"))
        QTest::keyClick(program.help.Memo, Qt::Key_F1);
    else if (step == QLatin1String("hide help"))
        program.help.hide();
    else
        form.findChild<QAction *>(step)->trigger();

    QCOMPARE(program.help.isVisible(), helpShown);
    QCOMPARE(Language, language);
    // Exactly one language mark is expected, worked out from the row's language, while the help
    // mark must agree with the window itself.
    QCOMPARE(marksOf(form), (Marks{helpShown, language == LanguageEnglish, language == LanguageFinnish}));
    // The colour items share the menu with the marked ones but must not even be checkable, or
    // choosing one would leave a mark on it.
    for (QAction *colour : {form.Black1, form.Red1, form.Green1, form.Blue1, form.Cyan1, form.Magenta1,
                            form.Yellow1, form.White1})
        QVERIFY(!colour->isCheckable() && !colour->isChecked());
}

void tst_MainFormCommands::openingMenuShowsMarksRight_data()
{
    QTest::addColumn<bool>("helpShown");
    QTest::addColumn<int>("language");
    QTest::newRow("help shown by other code") << true << LanguageEnglish;
    QTest::newRow("language stored by other code") << false << LanguageFinnish;
    QTest::newRow("both") << true << LanguageFinnish;
}

// Whatever changed the state behind the marks' back, the menu shows them right from its first
// moment on screen.
void tst_MainFormCommands::openingMenuShowsMarksRight()
{
    QFETCH(bool, helpShown);
    QFETCH(int, language);
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Goes straight to the window instead of through the Help item or F1.
    program.help.setVisible(helpShown);
    // A plain store to the variable sends no signal, so the marks can catch up only when something
    // looks at it again, here the opening of the menu.
    Language = language;
    QCOMPARE(marksInOpenMenu(form),
             (Marks{helpShown, language == LanguageEnglish, language == LanguageFinnish}));
}

void tst_MainFormCommands::startUpLanguageIsMarked_data()
{
    QTest::addColumn<int>("languageId");
    QTest::addColumn<bool>("finnish");
    QTest::newRow("fi_FI") << 0x040B << true;
    QTest::newRow("en_US") << 0x0409 << false;
}

void tst_MainFormCommands::startUpLanguageIsMarked()
{
    QFETCH(int, languageId);
    QFETCH(bool, finnish);
    TMainForm1 form(static_cast<std::uint16_t>(languageId));
    // Read straight after construction, with the window never shown and no menu opened, so the
    // constructor itself must set the marks. There is no help window here, hence the first false.
    QCOMPARE(marksOf(form), (Marks{false, !finnish, finnish}));
}

void tst_MainFormCommands::unchangedMarksTouchNothing()
{
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Finnish is not the language the program starts with here, so the marks differ from their
    // starting state before the counting begins.
    form.Finnish1->trigger();
    QCOMPARE(marksOf(form), (Marks{false, false, true}));
    // Ticks with nothing to change (the menu opened twice, a tick asked for) leave the items alone...
    QSignalSpy help(form.Help1, &QAction::changed);
    // The spies are made after the switch, so the changes it caused are not counted.
    QSignalSpy english(form.English1, &QAction::changed);
    QSignalSpy finnish(form.Finnish1, &QAction::changed);
    QCOMPARE(marksInOpenMenu(form), (Marks{false, false, true}));
    QCOMPARE(marksInOpenMenu(form), (Marks{false, false, true}));
    // Calls the timer's tick directly, without the menu, so this path is covered as well.
    form.Timer1->Tick();
    // Counts cannot be negative, so a sum of zero means that none of the three items was changed.
    QCOMPARE(help.count() + english.count() + finnish.count(), 0);
    // ...while a change still reaches them.
    Language = LanguageEnglish;
    // The same route now has to move the mark, which shows that the ticks above did look at the
    // state and found nothing to do.
    QCOMPARE(marksInOpenMenu(form), (Marks{false, true, false}));
}

void tst_MainFormCommands::closeButtonClosesWindow()
{
    Program program;
    QVERIFY(QTest::qWaitForWindowActive(&program.form));
    // Help is opened first, so the button is tried with a second window on screen.
    program.form.Help1->trigger();
    QTest::mouseClick(program.form.CloseButton, Qt::LeftButton);
    QVERIFY(!program.form.isVisible());
}

TAVRIN_TEST_MAIN(tst_MainFormCommands)
#include "tst_mainformcommands.moc"
