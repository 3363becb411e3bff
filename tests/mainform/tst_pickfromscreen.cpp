// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The way into a pick from the screen and its end, with a pick that the test drives: the swatch's
// context menu and its caption in both languages, Ctrl+P, one pick at a time, Esc ending the pick
// instead of the program, the taken colour through SetColour, and what a cancel and each failure say.
#include "ProgramFixture.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <Announcement.h>
#include <PickTexts.h>
#include <PortalPick.h>
#include <X11Pick.h>

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>

namespace {

// A pick that ends only when the test says so.
class FakePick : public ColourPick
{
public:
    using ColourPick::ColourPick;

    // Keeps the contract the tests lean on: while a pick is under way a request is refused with
    // false and not counted, so starts holds accepted requests only.
    bool Start(QWidget *window) override
    {
        if (busy)
            return false;
        ++starts;
        startedFor = window;
        // Set before the early ending is looked at, because End does nothing unless a pick is
        // under way.
        busy = true;
        if (endInsideStart)
            End(endInsideStart->outcome, 0x12, 0x34, 0x56, endInsideStart->failure);
        // True says only that the request was accepted. With endInsideStart set the pick is
        // already over here, so Busy() is false although Start succeeds.
        return true;
    }
    // Counted even with no pick under way, so a test can tell a stray Cancel from none. End then
    // stays silent, and no Finished goes out.
    void Cancel() override
    {
        ++cancels;
        End(Outcome::Cancelled);
    }
    bool Busy() const override { return busy; }

    // Ends the pick when the test calls it. A call with no pick under way is ignored, so one
    // accepted Start gives at most one Finished.
    void End(Outcome outcome, int red = 0, int green = 0, int blue = 0,
             PickFailure failure = PickFailure::None)
    {
        if (!busy)
            return;
        // Cleared before the signal, so that a slot called straight from it sees Busy() false and
        // may start the next pick.
        busy = false;
        Q_EMIT Finished(outcome, red, green, blue, failure);
    }

    // Does not look at busy: a test has to start the pick first if the sample is to belong to one.
    void Tell(SampleNews news, int red, int green, int blue, int size)
    {
        Q_EMIT SampleChanged(news, red, green, blue, size);
    }

    int starts = 0;
    int cancels = 0;
    QWidget *startedFor = nullptr;
    // A pick that breaks the rule that Finished comes after Start has returned.
    struct Ending
    {
        Outcome outcome;
        PickFailure failure;
    };
    // Empty unless a test fills it before the request. Start does not reset it, so each later pick
    // ends at once too. The colour is fixed in Start: a Picked ending gives 0x12, 0x34, 0x56.
    std::optional<Ending> endInsideStart;

private:
    bool busy = false;
};

// How a user asks the swatch for its menu.
enum class MenuRequest
{
    RightClickOnSwatch,
    RightClickOnFrame,
    MenuKey,
    ShiftF10,
};

// Sends the request straight to the widget, without a real pointer or window system. Callers wait
// for the menu themselves, since nothing here checks that it opened.
void requestMenu(TMainForm1 &form, MenuRequest request)
{
    switch (request) {
    case MenuRequest::RightClickOnSwatch:
    case MenuRequest::RightClickOnFrame: {
        // The casts bring both arms of the conditional to QWidget *, which it needs where the two
        // fields have different pointer types.
        QWidget *target = request == MenuRequest::RightClickOnSwatch ? static_cast<QWidget *>(form.Shape)
                                                                     : static_cast<QWidget *>(form.Panel2);
        // The event carries the same point twice, in the target's own coordinates and in screen
        // coordinates, so both have to come from the same target.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        break;
    }
    case MenuRequest::MenuKey: {
        // What the platform sends the focused control for the Menu key.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
        QApplication::sendEvent(form.Panel2, &event);
        break;
    }
    case MenuRequest::ShiftF10:
        // A key press, where the other requests hand over a finished QContextMenuEvent: whatever
        // turns this key into a menu takes part in the test.
        QTest::keyClick(form.Panel2, Qt::Key_F10, Qt::ShiftModifier);
        break;
    }
}

// The swatch frame takes the focus as a user gives it: the arrow keys from a push button.
void focusSwatch(TMainForm1 &form)
{
    // Starts from a known button, so one press of Right is enough to reach the frame. A failed
    // comparison below leaves only this helper; by default the calling test goes on to its next
    // line.
    form.CloseButton->setFocus();
    QTest::keyClick(form.CloseButton, Qt::Key_Right);
    QTRY_COMPARE(QApplication::focusWidget(), form.Panel2);
}

} // namespace

// The request is a column of test data, which Qt Test stores by its metatype. The macro has to
// stand at global scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(MenuRequest)

class tst_PickFromScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every row. Language is shared by the whole process, so without the
    // reset a Finnish row would leave its language to the tests that follow.
    void cleanup() { Language = LanguageEnglish; }
    // Qt Test pairs the slots by name: the one ending in _data fills the table, and the one
    // without the ending then runs once for each row.
    void swatchMenuStartsPick_data();
    void swatchMenuStartsPick();
    void captionFollowsLanguage_data();
    void captionFollowsLanguage();
    void shortcutStartsPick_data();
    void shortcutStartsPick();
    void shortcutLeavesControlsAlone_data();
    void shortcutLeavesControlsAlone();
    void secondRequestStartsNothing();
    void escapeEndsPickNotProgram();
    void escapeClosesAfterPickEndedAtOnce_data();
    void escapeClosesAfterPickEndedAtOnce();
    void pickedColourGoesThroughSetColour();
    void cancelChangesAndSaysNothing();
    void failureSaysWhyInWindowsLanguage_data();
    void failureSaysWhyInWindowsLanguage();
    void scriptPickEndsProgram_data();
    void scriptPickEndsProgram();
    void pickWaitsForWindowOnScreen();
    void x11PickThatCannotStartEnds();
    void inputWhileX11PickSetsUp_data();
    void inputWhileX11PickSetsUp();
    void everyTextInBothLanguages();
    void screenReaderFollowsPick_data();
    void screenReaderFollowsPick();
};

void tst_PickFromScreen::swatchMenuStartsPick_data()
{
    // The keyboard rows focus the frame first, as their events go to the focused control. The
    // mouse rows leave the focus alone, so the menu must open without it.
    QTest::addColumn<MenuRequest>("request");
    QTest::addColumn<bool>("swatchFocused");
    QTest::newRow("right click on the swatch") << MenuRequest::RightClickOnSwatch << false;
    QTest::newRow("right click on its frame") << MenuRequest::RightClickOnFrame << false;
    QTest::newRow("Menu key with the swatch focused") << MenuRequest::MenuKey << true;
    QTest::newRow("Shift+F10 with the swatch focused") << MenuRequest::ShiftF10 << true;
}

// Opens the menu by each request, checks what it holds and where it stands, then chooses its entry
// from the keyboard and expects exactly one pick, started for the main window.
void tst_PickFromScreen::swatchMenuStartsPick()
{
    QFETCH(MenuRequest, request);
    QFETCH(bool, swatchFocused);
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *pick = new FakePick(&form);
    // Set before any request, so that the click reaches the fake and no real pick begins.
    form.SetColourPick(pick);
    if (swatchFocused)
        focusSwatch(form);

    requestMenu(form, request);
    QTRY_VERIFY(form.SwatchMenu->isVisible());
    QCOMPARE(form.SwatchMenu->actions(), QList<QAction *>{form.PickFromScreen1});
    QCOMPARE(form.PickFromScreen1->text(), QStringLiteral("Pick from screen"));
    // The drop-down menu keeps its items.
    QCOMPARE(form.PopupMenu->actions().size(), 13);
    QVERIFY(!form.PopupMenu->actions().contains(form.PickFromScreen1));

    // From the keyboard the menu opens on the swatch.
    if (request == MenuRequest::MenuKey || request == MenuRequest::ShiftF10) {
        const QPoint centre = form.Panel2->mapToGlobal(form.Panel2->rect().center());
        // Manhattan length adds the distances along both axes: a corner one pixel off each way
        // gives 2 and passes, two across and one down gives 3 and fails.
        QVERIFY((form.SwatchMenu->geometry().topLeft() - centre).manhattanLength() <= 2);
    }

    // Down moves to the menu's entry first, so that Return has an action to trigger.
    QTest::keyClick(form.SwatchMenu, Qt::Key_Down);
    QTest::keyClick(form.SwatchMenu, Qt::Key_Return);
    // Waits instead of comparing at once, so the pick may also start from a later turn of the
    // event loop.
    QTRY_COMPARE(pick->starts, 1);
    QCOMPARE(pick->startedFor, &form);
    QVERIFY(!form.SwatchMenu->isVisible());
}

void tst_PickFromScreen::captionFollowsLanguage_data()
{
    QTest::addColumn<std::uint16_t>("systemLanguage");
    QTest::addColumn<QStringList>("captions"); // at start, after English, after Finnish
    QTest::newRow("English start") << std::uint16_t(0x0409)
                                   << QStringList{"Pick from screen", "Pick from screen", "Poimi näytöltä"};
    QTest::newRow("Finnish start") << std::uint16_t(0x040B)
                                   << QStringList{"Poimi näytöltä", "Pick from screen", "Poimi näytöltä"};
}

// The first caption comes from the system language given to Program, the other two from the
// language actions. Between them the two rows cover a switch in each direction and a choice of the
// language already in use.
void tst_PickFromScreen::captionFollowsLanguage()
{
    QFETCH(std::uint16_t, systemLanguage);
    QFETCH(QStringList, captions);
    Program program(Program::Shown, systemLanguage);
    QCOMPARE(program.form.PickFromScreen1->text(), captions[0]);
    program.form.English1->trigger();
    QCOMPARE(program.form.PickFromScreen1->text(), captions[1]);
    program.form.Finnish1->trigger();
    QCOMPARE(program.form.PickFromScreen1->text(), captions[2]);
}

void tst_PickFromScreen::shortcutStartsPick_data()
{
    QTest::addColumn<QString>("control");
    // These are object names, looked up with findChild in the test, so renaming a control means
    // changing its name here too.
    for (const char *name : {"EditR", "EditHTML", "TrackBarG", "CopyButton", "CloseButton"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_PickFromScreen::shortcutStartsPick()
{
    QFETCH(QString, control);
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *pick = new FakePick(&form);
    form.SetColourPick(pick);
    // Gives null when no child has that name; the check that follows turns this into a failed row
    // instead of a crash.
    auto *widget = form.findChild<QWidget *>(control);
    QVERIFY(widget);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_P, Qt::ControlModifier);
    QTRY_COMPARE(pick->starts, 1);
    QCOMPARE(form.PickFromScreen1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
}

// Ctrl+P on the window's text boxes and sliders does what it does on the toolkit's plain line edit
// and slider (nothing), except that it starts a pick.
void tst_PickFromScreen::shortcutLeavesControlsAlone_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("text box") << QStringLiteral("EditHTML");
    QTest::newRow("slider") << QStringLiteral("TrackBarR");
}

// Takes the program's control and a plain Qt one through the same keys, writes the state of each
// down before and after Ctrl+P, and compares the two records. A difference in any earlier key
// shows up too, not just one in Ctrl+P.
void tst_PickFromScreen::shortcutLeavesControlsAlone()
{
    QFETCH(QString, control);
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *pick = new FakePick(&form);
    form.SetColourPick(pick);
    QWidget plainWindow;
    auto *plainEdit = new QLineEdit(&plainWindow);
    auto *plainSlider = new QSlider(Qt::Horizontal, &plainWindow);
    // Range and start value have to agree with the program's slider, because the comparison is on
    // the bare value: End takes this one to 255, and Left then steps down from there.
    plainSlider->setRange(0, 255);
    plainSlider->setValue(128);
    // Both boxes need the same text, as text, cursor and selection are all compared. Setting it
    // from code leaves no undo step behind.
    plainEdit->setText(form.EditHTML->text());
    plainWindow.show();

    const bool isEdit = control == QLatin1String("EditHTML");
    QWidget *ours = isEdit ? static_cast<QWidget *>(form.EditHTML) : static_cast<QWidget *>(form.TrackBarR);
    QWidget *plain = isEdit ? static_cast<QWidget *>(plainEdit) : static_cast<QWidget *>(plainSlider);
    // Puts all that matters into one string, so a single comparison covers it. A box holding
    // #123456, after End and Shift+Left, gives "#123456|6|6|0": text, cursor, selected text, undo.
    // The casts hold only because isEdit picks the same kind of control for ours and plain.
    const auto state = [isEdit](QWidget *widget) {
        if (isEdit) {
            auto *edit = static_cast<QLineEdit *>(widget);
            return QStringLiteral("%1|%2|%3|%4")
                .arg(edit->text())
                .arg(edit->cursorPosition())
                .arg(edit->selectedText())
                .arg(edit->isUndoAvailable());
        }
        return QString::number(static_cast<QSlider *>(widget)->value());
    };

    // The same steps on each: a selection of their own, then Ctrl+P.
    QStringList states[2];
    for (int i = 0; i < 2; ++i) {
        QWidget *widget = i == 0 ? ours : plain;
        // The test has two windows of its own, and a control gets the keyboard focus only in the
        // active one, so each is activated before its turn.
        widget->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(widget->window()));
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_End);
        QTest::keyClick(widget, Qt::Key_Left, Qt::ShiftModifier);
        states[i] << state(widget);
        // Qt asks the focused control with this event whether it wants a key before shortcuts are
        // tried. Accepting it would keep Ctrl+P from the window. It is sent by hand because the
        // key click below does not hand back the answer.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_P, Qt::ControlModifier);
        QApplication::sendEvent(widget, &override);
        // Neither control claims the key for itself.
        QVERIFY(!override.isAccepted());
        QTest::keyClick(widget, Qt::Key_P, Qt::ControlModifier);
        states[i] << state(widget);
        // Waits for the pick before the plain control has its turn, so that a late start cannot be
        // put down to the wrong window.
        if (i == 0)
            QTRY_COMPARE(pick->starts, 1);
    }
    QCOMPARE(states[0], states[1]);
    // The one intended difference: the window started a pick, the plain window nothing.
    QCOMPARE(pick->starts, 1);
}

// Asks twice by the handler and once by the action while a pick is running. The extra requests may
// neither be accepted nor cancel the first one, hence one start and no cancel.
void tst_PickFromScreen::secondRequestStartsNothing()
{
    Program program;
    TMainForm1 &form = program.form;
    auto *pick = new FakePick(&form);
    form.SetColourPick(pick);
    form.PickFromScreen1Click(nullptr);
    form.PickFromScreen1Click(nullptr);
    form.PickFromScreen1->trigger();
    // Lets queued calls run, so a start put off to the event loop would be counted before the
    // comparison.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(pick->starts, 1);
    QCOMPARE(pick->cancels, 0);
    pick->End(ColourPick::Outcome::Cancelled);
    form.PickFromScreen1Click(nullptr);
    // Compared with no turn of the event loop in between: the click handler has to call Start
    // directly, and the ended pick must no longer hold it back.
    QCOMPARE(pick->starts, 2);
}

void tst_PickFromScreen::escapeEndsPickNotProgram()
{
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *pick = new FakePick(&form);
    form.SetColourPick(pick);
    form.PickFromScreen1Click(nullptr);
    // Esc goes to a text box, not to the window, so the test also covers the key's way up from the
    // focused control.
    form.EditR->setFocus();
    QTest::keyClick(form.EditR, Qt::Key_Escape);
    // Compared without waiting: the key press itself has to call Cancel, and the fake ends inside
    // that call.
    QCOMPARE(pick->cancels, 1);
    QVERIFY(!pick->Busy());
    QVERIFY(form.isVisible());
    // With no pick under way Esc closes the window again.
    QTest::keyClick(form.EditR, Qt::Key_Escape);
    QCOMPARE(pick->cancels, 1);
    QVERIFY(!form.isVisible());
}

// A pick that ended as soon as it started, its Finished inside Start or right after it, leaves
// Esc closing the window.
void tst_PickFromScreen::escapeClosesAfterPickEndedAtOnce_data()
{
    QTest::addColumn<bool>("portal"); // the portal's pick on a bus that is not there
    QTest::addColumn<ColourPick::Outcome>("outcome");
    QTest::addColumn<PickFailure>("failure");
    // The number of error boxes expected: one for a failure, none for a cancel or a picked colour.
    QTest::addColumn<int>("boxes");
    using O = ColourPick::Outcome;
    // In this row outcome and failure only describe what happens; the test feeds them to the fake
    // alone. From the portal's pick it checks one Finished and the number of boxes.
    QTest::newRow("portal pick without a bus") << true << O::Failed << PickFailure::NoSessionBus << 1;
    QTest::newRow("cancelled inside Start") << false << O::Cancelled << PickFailure::None << 0;
    QTest::newRow("picked inside Start") << false << O::Picked << PickFailure::None << 0;
    QTest::newRow("failed inside Start") << false << O::Failed << PickFailure::NoPortal << 1;
}

void tst_PickFromScreen::escapeClosesAfterPickEndedAtOnce()
{
    QFETCH(bool, portal);
    QFETCH(ColourPick::Outcome, outcome);
    QFETCH(PickFailure, failure);
    QFETCH(int, boxes);
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    ColourPick *pick = nullptr;
    if (portal) {
        // No connection was ever opened under this name, so Qt gives a disconnected one and the
        // test never touches the user's session bus.
        pick = new PortalColourPick(QDBusConnection(QStringLiteral("no such bus")), &form);
    } else {
        auto *fake = new FakePick(&form);
        fake->endInsideStart = FakePick::Ending{outcome, failure};
        pick = fake;
    }
    form.SetColourPick(pick);
    // Spy and watcher are in place before the request, because the pick may end, and its failure
    // be shown, while the click handler is still running.
    QSignalSpy finished(pick, &ColourPick::Finished);
    ErrorBoxWatcher errors;
    form.PickFromScreen1Click(nullptr);
    QTRY_COMPARE(finished.size(), 1);
    QTRY_COMPARE(errors.shown.size(), boxes);
    // A box may have taken the activation. The window needs it back before Esc is sent, or the key
    // would not be tested on an active window.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(!pick->Busy());
    form.EditR->setFocus();
    QTest::keyClick(form.EditR, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

void tst_PickFromScreen::pickedColourGoesThroughSetColour()
{
    Program program;
    TMainForm1 &form = program.form;
    auto *pick = new FakePick(&form);
    form.SetColourPick(pick);
    // A half-typed code in the code box gives way to the picked colour, as with a preset.
    form.EditHTML->setFocus();
    // The selection makes the typed text replace the old code, which leaves an incomplete one in
    // the box when the pick begins.
    form.EditHTML->selectAll();
    QTest::keyClicks(form.EditHTML, "#12");
    form.PickFromScreen1Click(nullptr);
    ErrorBoxWatcher errors;
    // The three values differ, so swapped channels would show: 0x12 is 18, 0x34 is 52 and 0x56 is
    // 86 in the decimal boxes.
    pick->End(ColourPick::Outcome::Picked, 0x12, 0x34, 0x56);
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#123456"));
    // Compared with the box's own palette instead of a fixed colour, so the check holds under any
    // theme.
    QCOMPARE(form.EditHTML->FontColour(), QApplication::palette(form.EditHTML).color(QPalette::Text));
    QCOMPARE(form.EditR->Text(), QStringLiteral("18"));
    QCOMPARE(form.EditG->Text(), QStringLiteral("52"));
    QCOMPARE(form.EditB->Text(), QStringLiteral("86"));
    QCOMPARE(form.TrackBarR->Position(), 0x12);
    QCOMPARE(form.TrackBarG->Position(), 0x34);
    QCOMPARE(form.TrackBarB->Position(), 0x56);
    QCOMPARE(form.Shape->BrushColour(), QColor(0x12, 0x34, 0x56));
    QCOMPARE(form.Shape->accessibleName(), QStringLiteral("#123456"));
    QCOMPARE(form.Panel2->accessibleName(), QStringLiteral("Colour swatch, #123456"));
    // That no box comes up cannot be waited for, so the event loop gets a short time in which a
    // queued one would appear.
    QTest::qWait(20);
    QVERIFY(errors.shown.isEmpty());
}

void tst_PickFromScreen::cancelChangesAndSaysNothing()
{
    Program program;
    TMainForm1 &form = program.form;
    auto *pick = new FakePick(&form);
    form.SetColourPick(pick);
    form.SetColour(1, 2, 3);
    form.PickFromScreen1Click(nullptr);
    ErrorBoxWatcher errors;
    // White is sent along with the cancel on purpose: if the handler used the colour, the code
    // would read #FFFFFF instead of the #010203 set before.
    pick->End(ColourPick::Outcome::Cancelled, 255, 255, 255);
    QTest::qWait(20);
    QVERIFY(errors.shown.isEmpty());
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#010203"));
    // Cancel is the button's flag for answering Esc. It has to be true again after the pick, or
    // Esc would no longer close the window.
    QVERIFY(form.CloseButton->Cancel);
}

void tst_PickFromScreen::failureSaysWhyInWindowsLanguage_data()
{
    QTest::addColumn<PickFailure>("failure");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    // Each entry holds one failure with both languages side by side, and the loop at the end makes
    // two test rows of it. A new failure needs one entry here, with its messages written without
    // the final full stop.
    const struct
    {
        PickFailure failure;
        const char *name;
        const char *english;
        const char *finnish;
    } rows[] = {
        {PickFailure::NoSessionBus, "no session bus",
         "Cannot pick from the screen: there is no D-Bus session bus",
         "Väriä ei voi poimia näytöltä: D-Bus-istuntoväylää ei ole"},
        {PickFailure::NoPortal, "no portal", "Cannot pick from the screen: no desktop portal is running",
         "Väriä ei voi poimia näytöltä: työpöytäportaali ei ole käynnissä"},
        {PickFailure::NoScreenshotPortal, "no Screenshot interface",
         "Cannot pick from the screen: the desktop portal cannot take colours",
         "Väriä ei voi poimia näytöltä: työpöytäportaali ei osaa poimia värejä"},
        {PickFailure::PortalTooOld, "portal too old",
         "Cannot pick from the screen: the desktop portal is too old",
         "Väriä ei voi poimia näytöltä: työpöytäportaali on liian vanha"},
        {PickFailure::PortalFailed, "portal failed", "The desktop portal could not pick a colour",
         "Työpöytäportaali ei pystynyt poimimaan väriä"},
        {PickFailure::NoColourInResult, "no colour in the result", "The desktop portal gave no colour",
         "Työpöytäportaali ei antanut väriä"},
        {PickFailure::CannotGrab, "cannot grab",
         "Cannot pick from the screen: another program holds the pointer or the keyboard",
         "Väriä ei voi poimia näytöltä: toinen ohjelma on varannut hiiren tai näppäimistön"},
        {PickFailure::NoScreen, "no screen", "Cannot pick from the screen: the screen cannot be read",
         "Väriä ei voi poimia näytöltä: näyttöä ei voi lukea"},
        {PickFailure::PortalGone, "portal gone", "Cannot pick from the screen: the desktop portal went away",
         "Väriä ei voi poimia näytöltä: työpöytäportaali katosi"},
        {PickFailure::PortalNoAnswer, "portal did not answer",
         "Cannot pick from the screen: the desktop portal did not answer",
         "Väriä ei voi poimia näytöltä: työpöytäportaali ei vastannut"},
        {PickFailure::PortalTimedOut, "portal gave no answer in time",
         "Cannot pick from the screen: the desktop portal gave no answer in 30 seconds",
         "Väriä ei voi poimia näytöltä: työpöytäportaali ei vastannut 30 sekunnissa"},
    };
    for (const auto &row : rows) {
        // addRow formats its name as printf does, giving for example "no portal, Finnish". The
        // messages go through fromUtf8 because the Finnish ones hold letters outside ASCII.
        QTest::addRow("%s, English", row.name)
            << row.failure << int(LanguageEnglish) << QString::fromUtf8(row.english);
        QTest::addRow("%s, Finnish", row.name)
            << row.failure << int(LanguageFinnish) << QString::fromUtf8(row.finnish);
    }
}

void tst_PickFromScreen::failureSaysWhyInWindowsLanguage()
{
    QFETCH(PickFailure, failure);
    QFETCH(int, language);
    QFETCH(QString, message);
    Program program;
    TMainForm1 &form = program.form;
    // Only Finnish is chosen by hand; the English rows rely on the language the program starts in,
    // which cleanup restores.
    if (language == LanguageFinnish)
        form.Finnish1->trigger();
    auto *pick = new FakePick(&form);
    form.SetColourPick(pick);
    // A known colour other than black, so that taking over the failed pick's 0, 0, 0 would be
    // noticed.
    form.SetColour(1, 2, 3);
    form.PickFromScreen1Click(nullptr);
    ErrorBoxWatcher errors;
    // A failed pick's colour counts for nothing, black included.
    pick->End(ColourPick::Outcome::Failed, 0, 0, 0, failure);
    QTRY_COMPARE(errors.shown.size(), 1);
    // The box closes the sentence with a full stop, which the table leaves out. In a pick for a
    // script the same text is kept without it.
    QCOMPARE(errors.shown[0].text, message + u'.');
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#010203"));
    QVERIFY(form.CloseButton->Cancel);
}

void tst_PickFromScreen::scriptPickEndsProgram_data()
{
    QTest::addColumn<ColourPick::Outcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("code");
    QTest::newRow("picked") << ColourPick::Outcome::Picked << QString() << QStringLiteral("#123456");
    QTest::newRow("cancelled") << ColourPick::Outcome::Cancelled << QString() << QStringLiteral("#010203");
    QTest::newRow("failed") << ColourPick::Outcome::Failed
                            << QStringLiteral("Cannot pick from the screen: the screen cannot be read")
                            << QStringLiteral("#010203");
}

// In this mode the end of the pick also closes the window and leaves outcome and message in the
// form's fields. No box may come up, since nobody may be there to close it.
void tst_PickFromScreen::scriptPickEndsProgram()
{
    QFETCH(ColourPick::Outcome, outcome);
    QFETCH(QString, message);
    QFETCH(QString, code);
    Program program;
    TMainForm1 &form = program.form;
    auto *pick = new FakePick(&form);
    form.SetColourPick(pick);
    form.SetColour(1, 2, 3);
    // Set before the request, so that the mode already holds when the pick ends.
    form.PickForScript = true;
    form.PickFromScreen1Click(nullptr);
    ErrorBoxWatcher errors;
    // All three outcomes carry the same colour. Only the picked row may show it; the others have
    // to keep #010203.
    pick->End(outcome, 0x12, 0x34, 0x56,
              outcome == ColourPick::Outcome::Failed ? PickFailure::NoScreen : PickFailure::None);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.ScriptPickOutcome, outcome);
    QCOMPARE(form.ScriptPickMessage, message);
    QCOMPARE(form.EditHTML->Text(), code);
    QTest::qWait(20);
    // A script hears of a failure on standard error, not in a box.
    QVERIFY(errors.shown.isEmpty());
}

void tst_PickFromScreen::pickWaitsForWindowOnScreen()
{
    // Starts hidden, as the request has to be made before the window is first shown.
    Program program(Program::Hidden);
    TMainForm1 &form = program.form;
    auto *pick = new FakePick(&form);
    form.SetColourPick(pick);
    form.PickWhenShown();
    // Gives a pick that does not wait for the window the chance to start, so that the zero below
    // means something.
    QCoreApplication::processEvents();
    QCOMPARE(pick->starts, 0);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(pick->starts, 1);
    // Shown again later, the window starts no second pick.
    pick->End(ColourPick::Outcome::Cancelled);
    form.hide();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(20);
    QCOMPARE(pick->starts, 1);
}

// A pick on X11 that fails inside its start (on offscreen there is no X server to take a picture
// of) ends, and says why: the next request starts a pick again.
void tst_PickFromScreen::x11PickThatCannotStartEnds()
{
    Program program;
    TMainForm1 &form = program.form;
    // Not handed to the form: the test calls Start itself and reads the signal, so what is checked
    // is the pick alone.
    auto *pick = new X11ColourPick(&form);
    QSignalSpy finished(pick, &ColourPick::Finished);
    for (int request = 1; request <= 2; ++request) {
        // Start accepts the request even though the pick is bound to fail. The failure comes only
        // through Finished, and the second round shows that the first left nothing busy.
        QVERIFY(pick->Start(&form));
        // The count has to equal the round, so each request gives one Finished, neither none nor
        // two.
        QTRY_COMPARE(finished.size(), request);
        QCOMPARE(finished.last().at(0).value<ColourPick::Outcome>(), ColourPick::Outcome::Failed);
        // Finished carries outcome, red, green, blue and failure in that order, which puts the
        // failure at index 4.
        QCOMPARE(finished.last().at(4).value<PickFailure>(), PickFailure::NoScreen);
        QVERIFY(!pick->Busy());
    }
}

// What reaches the window the way the platform delivers it, to the window first, while a pick on
// X11 is being set up (here before its first turn of the event loop): no key and no click acts on
// the window, with Close focused, and no shortcut either; Esc ends the pick and only the pick.
void tst_PickFromScreen::inputWhileX11PickSetsUp_data()
{
    QTest::addColumn<int>("key"); // 0 for a click on Close
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("a click on Close") << 0 << int(Qt::NoModifier);
    QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier);
    QTest::newRow("R, Close's neighbour's accelerator") << int(Qt::Key_R) << int(Qt::NoModifier);
    QTest::newRow("Alt+R, a shortcut") << int(Qt::Key_R) << int(Qt::AltModifier);
    QTest::newRow("Ctrl+P again, a shortcut") << int(Qt::Key_P) << int(Qt::ControlModifier);
}

namespace {

// A key pressed and let go as the platform delivers it: its shortcut override to the focused
// control, then the key to the window. Returns whether the override was claimed.
bool pressKey(QWindow *window, int key, Qt::KeyboardModifiers modifiers)
{
    // A key event also carries the text it types: Space gives a blank, a letter without modifiers
    // its small form, so Key_R gives "r". Alt+R, Ctrl+P, Return and Esc go without text.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ")
                         : key >= Qt::Key_A && key <= Qt::Key_Z && modifiers == Qt::NoModifier
                             ? QString(QChar(key).toLower())
                             : QString();
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text);
    // Starts out unaccepted, so that a true answer at the end can come only from a receiver that
    // claimed the key.
    override.ignore();
    // Some control must have the focus when this is called, as the focus object is the receiver.
    QApplication::sendEvent(QApplication::focusObject(), &override);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // Sent even when the override was claimed: that only keeps shortcuts away, and the key itself
    // still has to reach the window.
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(window, &release);
    return override.isAccepted();
}

// The point is in the window's coordinates. The press lists the left button as held and the
// release lists none, as the held buttons are those after the event.
void click(QWindow *window, QPoint at)
{
    const QPointF global = window->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &release);
}

} // namespace

void tst_PickFromScreen::inputWhileX11PickSetsUp()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *pick = new X11ColourPick(&form);
    form.SetColourPick(pick);
    QSignalSpy finished(pick, &ColourPick::Finished);
    form.CloseButton->setFocus();
    form.SetColour(1, 2, 3);
    ErrorBoxWatcher errors;
    // The window has a handle only because it has been shown by now; the events below go to it and
    // not to a widget.
    QWindow *window = form.windowHandle();

    // Ctrl+P's action: the pick is under way at once.
    form.PickFromScreen1->trigger();
    QVERIFY(pick->Busy());
    // Stays true for the click, which has no override to claim, so the check further down concerns
    // the keys only.
    bool claimed = true;
    if (key == 0)
        click(window, form.CloseButton->mapTo(&form, form.CloseButton->rect().center()));
    else
        claimed = pressKey(window, key, Qt::KeyboardModifiers(modifiers));
    // From the trigger to here the event loop has not been run by the test, so the pick is still
    // setting up. The checks that follow rule out what the keys would do otherwise: close the
    // window, move the focus, open the help or change the code.
    QVERIFY(pick->Busy());
    QVERIFY(form.isVisible());
    QCOMPARE(QApplication::focusWidget(), form.CloseButton);
    QVERIFY(!program.help.isVisible());
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#010203"));
    // No shortcut of the window's sees the key either.
    QVERIFY(claimed);

    pressKey(window, Qt::Key_Escape, Qt::NoModifier);
    // Esc has to end the pick within the key press, while Finished may follow later, which is why
    // the signal is waited for.
    QVERIFY(!pick->Busy());
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.last().at(0).value<ColourPick::Outcome>(), ColourPick::Outcome::Cancelled);
    QVERIFY(form.isVisible());
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#010203"));
    QVERIFY(errors.shown.isEmpty());
    // With the pick over, Esc closes the window again.
    QTRY_VERIFY(form.CloseButton->Cancel);
    pressKey(window, Qt::Key_Escape, Qt::NoModifier);
    QVERIFY(!form.isVisible());
}

void tst_PickFromScreen::everyTextInBothLanguages()
{
    const auto &table = PickTable();
    for (int i = 0; i < PickTextCount; ++i) {
        // Each entry must stand at the index equal to its own text's number. A text added to the
        // enum but put elsewhere in the table fails here.
        QCOMPARE(int(table[i].text), i);
        QVERIFY(!PickString(table[i].text, LanguageEnglish).isEmpty());
        QVERIFY(!PickString(table[i].text, LanguageFinnish).isEmpty());
        // Catches a text left untranslated, so the two languages may not share the same wording
        // anywhere in the table.
        QVERIFY(PickString(table[i].text, LanguageEnglish) != PickString(table[i].text, LanguageFinnish));
    }
}

// What a screen reader is told while a pick runs and at its end, in the window's language: the
// sample's code after a key or when the pointer rests, its size with the code when the size
// changes, the colour taken or the cancel; a failure is said by its message only.
void tst_PickFromScreen::screenReaderFollowsPick_data()
{
    QTest::addColumn<bool>("finnish");
    // The sample told (Moved, Rested or Resized) or none (-1); then how the pick ends.
    QTest::addColumn<int>("news");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("told");
    QTest::addColumn<ColourPick::Outcome>("outcome");
    // After a failure this is still the sample's code: nothing new is announced, so the last text
    // stays.
    QTest::addColumn<QString>("atEnd");
    using N = ColourPick::SampleNews;
    using O = ColourPick::Outcome;
    QTest::newRow("a key moved it") << false << int(N::Moved) << 1 << "#1A2B3C" << O::Picked
                                    << "Picked #0A0B0C";
    QTest::newRow("the pointer rests, Finnish")
        << true << int(N::Rested) << 5 << "#1A2B3C" << O::Picked << "Poimittu #0A0B0C";
    QTest::newRow("the size changed") << false << int(N::Resized) << 3 << "Sample 3 by 3 pixels, #1A2B3C"
                                      << O::Cancelled << "Pick cancelled";
    QTest::newRow("the size changed, Finnish")
        << true << int(N::Resized) << 9 << QString::fromUtf8("Näyte 9 × 9 pikseliä, #1A2B3C") << O::Cancelled
        << "Poiminta peruttu";
    // The failed row expects one error box as well; the test works that out from the outcome.
    QTest::newRow("a failure says its message only")
        << false << int(N::Moved) << 1 << "#1A2B3C" << O::Failed << "#1A2B3C";
}

void tst_PickFromScreen::screenReaderFollowsPick()
{
    QFETCH(bool, finnish);
    QFETCH(int, news);
    QFETCH(int, size);
    QFETCH(QString, told);
    QFETCH(ColourPick::Outcome, outcome);
    QFETCH(QString, atEnd);
    Program program;
    TMainForm1 &form = program.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    (finnish ? form.Finnish1 : form.English1)->trigger();
    auto *pick = new FakePick(&form);
    form.SetColourPick(pick);
    // Looked up afresh at each call, because the announcement may not exist yet; until then the
    // answer is an empty string. Only direct children of the window are searched.
    const auto announced = [&form] {
        auto *announcement = form.findChild<TAnnouncement *>(QString(), Qt::FindDirectChildrenOnly);
        return announcement ? announcement->Text() : QString();
    };
    QTest::keyClick(form.EditHTML, Qt::Key_P, Qt::ControlModifier);
    QTRY_COMPARE(pick->starts, 1);
    // The sample's colour differs from the one at the end, so #1A2B3C and #0A0B0C tell which of
    // the two was announced.
    pick->Tell(ColourPick::SampleNews(news), 0x1A, 0x2B, 0x3C, size);
    QTRY_COMPARE(announced(), told);
    ErrorBoxWatcher errors;
    // The failure goes along with every outcome; only the failed row may show a box for it.
    pick->End(outcome, 0x0A, 0x0B, 0x0C, PickFailure::CannotGrab);
    QTRY_VERIFY(form.CloseButton->Cancel);
    QTRY_COMPARE(errors.shown.size(), outcome == ColourPick::Outcome::Failed ? 1 : 0);
    QTRY_COMPARE(announced(), atEnd);
}

// The moc file has to be included after this because the class with Q_OBJECT is defined in a
// source file, not in a header.
TAVRIN_TEST_MAIN(tst_PickFromScreen)
#include "tst_pickfromscreen.moc"
