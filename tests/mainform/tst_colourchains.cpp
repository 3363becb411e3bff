// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The colour controls in step: sliders, component boxes, code box and swatch, driven as a user
// drives them.
#include "TestMain.h"
#include "TestSupport.h"

#include <MainForm.h>

#include <QStringList>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// The colour the code box gives its text while that text is not a valid code.
const QColor Red(255, 0, 0);

// Records what the code box went through and how often each slider raised its change event.
struct Recorder
{
    // The wrappers installed here hold this recorder's address, so it must not be copied or moved
    // and has to stay alive while the form's events are raised. Create it after the preparing
    // steps whose events should not be counted.
    explicit Recorder(TMainForm1 &form) : form(form)
    {
        // Inside the lambda the plain name would mean the constructor's parameter, which is not
        // captured, hence the member is reached through this.
        wrap(form.EditHTML->OnChange, [this] { codes << this->form.EditHTML->Text(); });
        for (TTrackBar *slider : {form.TrackBarR, form.TrackBarG, form.TrackBarB})
            wrap(slider->OnChange, [this] { ++sliderEvents; });
    }

    // Puts a step in front of an event's handler. The old handler is copied into the new one and
    // still runs, so the form behaves as before. The event must already have a handler, because it
    // is called without a check. Recording first means that a change is noted even when the
    // handler turns it away, and in the order in which nested changes happen.
    static void wrap(TNotifyEvent &event, std::function<void()> before)
    {
        event = [before, original = event](QObject *sender) {
            before();
            original(sender);
        };
    }

    TMainForm1 &form;
    // One entry for each change event, holding the text at that moment, with repeats kept.
    QStringList codes;
    // The sum over all three sliders.
    int sliderEvents = 0;
};

// Returns the texts as they stand, in the order red, green, blue, so that "0255" and "255" count
// as different.
QStringList boxes(const TMainForm1 &form)
{
    return {form.EditR->Text(), form.EditG->Text(), form.EditB->Text()};
}

QList<int> sliders(const TMainForm1 &form)
{
    return {form.TrackBarR->Position(), form.TrackBarG->Position(), form.TrackBarB->Position()};
}

} // namespace

// Each test starts from a new form showing grey, 128 in each component. A change in one control
// runs on through the others by their change events, and the form's Updating flag keeps the chain
// from going round. The tests therefore check both the end state and, through a Recorder, the
// codes passed on the way.
class tst_ColourChains : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpState();
    void setColourPassesThroughMixedCodes();
    void setColourWithUnchangedBoxes();
    void sliderMovesByUser_data();
    void sliderMovesByUser();
    void sliderDraggedByMouse();
    void sliderNotificationWithoutMovementRewritesBox();
    void programmaticSliderRaisesNothing();
    void typingInComponentBox_data();
    void typingInComponentBox();
    void typingCodeCharacterByCharacter();
    void typedCodeCanBeUndone_data();
    void typedCodeCanBeUndone();
    void validCodeEqualToShownColour();
    void sliderMakesRedCodeNormalAgain();
    void updatingClearedAfterException();
};

void tst_ColourChains::startUpState()
{
    TMainForm1 form(0x0409);
    QCOMPARE(sliders(form), (QList<int>{128, 128, 128}));
    QCOMPARE(boxes(form), (QStringList{"128", "128", "128"}));
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#808080"));
    // The normal text colour may vary with the platform, so the tests ask only that it is not red.
    QVERIFY(form.EditHTML->FontColour() != Red);
    QCOMPARE(form.Shape->BrushColour(), QColor(128, 128, 128));
    QCOMPARE(form.Updating, false);
}

void tst_ColourChains::setColourPassesThroughMixedCodes()
{
    // From the boxes' layout texts "255" to the start-up grey, one box at a time.
    TMainForm1 form(0x0409);
    // Done before the recorder exists, so that its own codes are left out of the list.
    form.SetColour(255, 255, 255);
    Recorder recorder(form);
    form.SetColour(128, 128, 128);
    // 128 is 80 in hexadecimal. Red changes first and gives #80FFFF, then green gives #8080FF and
    // blue #808080. Setting the boxes in another order would change the codes in between.
    QCOMPARE(recorder.codes, (QStringList{"#80FFFF", "#8080FF", "#808080"}));
    QCOMPARE(recorder.sliderEvents, 0);
    QCOMPARE(sliders(form), (QList<int>{128, 128, 128}));
    QCOMPARE(form.Shape->BrushColour(), QColor(128, 128, 128));
}

void tst_ColourChains::setColourWithUnchangedBoxes()
{
    // The colour is already shown but the code box holds a half-typed code: afterwards it holds
    // the code of the colour, in the normal text colour.
    TMainForm1 form(0x0409);
    typeInto(form.EditHTML, QStringLiteral("#80"), true);
    QCOMPARE(form.EditHTML->FontColour(), Red);
    Recorder recorder(form);
    // All three boxes already hold 128, so no box changes its text and none can set off the
    // rewriting. The code has to be restored by SetColour even so.
    form.SetColour(128, 128, 128);
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#808080"));
    QVERIFY(form.EditHTML->FontColour() != Red);
    QCOMPARE(boxes(form), (QStringList{"128", "128", "128"}));
}

// Each row moves the red slider once from 128, and only the first two digits of the code change.
// Page Up gives 128 + 16 = 144, which is 90 in hexadecimal; Page Down gives 112, which is 70.
void tst_ColourChains::sliderMovesByUser_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("code");
    QTest::newRow("End to the right end") << int(Qt::Key_End) << 255 << "#FF8080";
    QTest::newRow("Home to the left end") << int(Qt::Key_Home) << 0 << "#008080";
    QTest::newRow("Right by one") << int(Qt::Key_Right) << 129 << "#818080";
    QTest::newRow("Left by one") << int(Qt::Key_Left) << 127 << "#7F8080";
    QTest::newRow("Page Up by sixteen") << int(Qt::Key_PageUp) << 144 << "#908080";
    QTest::newRow("Page Down by sixteen") << int(Qt::Key_PageDown) << 112 << "#708080";
}

void tst_ColourChains::sliderMovesByUser()
{
    QFETCH(int, key);
    QFETCH(int, expected);
    QFETCH(QString, code);
    TMainForm1 form(0x0409);
    Recorder recorder(form);
    form.TrackBarR->setFocus();
    QTest::keyClick(form.TrackBarR, Qt::Key(key));
    QCOMPARE(recorder.sliderEvents, 1);
    QCOMPARE(form.TrackBarR->Position(), expected);
    QCOMPARE(form.EditR->Text(), QString::number(expected));
    QCOMPARE(form.EditHTML->Text(), code);
    // Only the code box changes once; the guard turned its own rewriting away.
    QCOMPARE(recorder.codes, QStringList{code});
    // The expected swatch colour is read back from the row's code, so the table needs no column
    // for it.
    const ParsedCode parsed = ParseHTMLCode(code);
    QCOMPARE(form.Shape->BrushColour(), QColor(parsed.red, parsed.green, parsed.blue));
    QCOMPARE(form.Updating, false);
}

void tst_ColourChains::sliderDraggedByMouse()
{
    TMainForm1 form(0x0409);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Recorder recorder(form);
    // The slider does not tell where its handle is, so the style is asked with an option filled in
    // by hand. Range, position and ticks must match the real slider, or the press would miss the
    // handle and start no drag.
    QStyleOptionSlider option;
    option.initFrom(form.TrackBarR);
    option.orientation = Qt::Horizontal;
    option.minimum = 0;
    option.maximum = 255;
    option.sliderPosition = option.sliderValue = 128;
    option.tickPosition = QSlider::TicksBelow;
    const QRect handle = form.TrackBarR->style()->subControlRect(QStyle::CC_Slider, &option,
                                                                 QStyle::SC_SliderHandle, form.TrackBarR);
    QTest::mousePress(form.TrackBarR, Qt::LeftButton, {}, handle.center());
    // The moves go on past the right edge, so that the position reaches 255 whatever the width of
    // the handle.
    for (int x = handle.center().x() + 10; x <= form.TrackBarR->width() + 20; x += 10)
        QTest::mouseMove(form.TrackBarR, QPoint(x, handle.center().y()));
    QTest::mouseRelease(form.TrackBarR, Qt::LeftButton, {},
                        QPoint(form.TrackBarR->width() + 20, handle.center().y()));
    QCOMPARE(form.TrackBarR->Position(), 255);
    QCOMPARE(form.EditR->Text(), QStringLiteral("255"));
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#FF8080"));
    QCOMPARE(form.Shape->BrushColour(), QColor(255, 128, 128));
    // One event for each movement and one as the drag ends; the code box changed with each move.
    QVERIFY2(recorder.sliderEvents > 2, qPrintable(QString::number(recorder.sliderEvents)));
    // Each event but one changed the code; the exception is the one at the release, where the
    // position is already final. Ten changes of position, for example, would mean eleven events
    // and ten codes.
    QCOMPARE(recorder.codes.size(), recorder.sliderEvents - 1);
}

void tst_ColourChains::sliderNotificationWithoutMovementRewritesBox()
{
    // At its end the slider cannot move, but the key still raises its change event, which
    // rewrites a box holding another text for the same number.
    TMainForm1 form(0x0409);
    typeInto(form.EditG, QStringLiteral("999"), true);
    // The slider stops at 255 while the box keeps the typed 999, which gives two texts for the
    // same colour.
    QCOMPARE(form.TrackBarG->Position(), 255);
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#80FF80"));
    Recorder recorder(form);
    QTest::keyClick(form.TrackBarG, Qt::Key_End);
    QCOMPARE(recorder.sliderEvents, 1);
    QCOMPARE(form.EditG->Text(), QStringLiteral("255"));
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#80FF80"));
    // The box changes from 999 to 255, but both stand for FF, so the code box gets the text it
    // already has and raises no change event.
    QVERIFY(recorder.codes.isEmpty());
}

void tst_ColourChains::programmaticSliderRaisesNothing()
{
    TMainForm1 form(0x0409);
    Recorder recorder(form);
    form.TrackBarB->SetPosition(7);
    // The same position again covers the case without any movement; the next calls cover values
    // beyond both ends, which are held to 0 to 255.
    form.TrackBarB->SetPosition(7);
    form.TrackBarB->SetPosition(1000);
    QCOMPARE(form.TrackBarB->Position(), 255);
    form.TrackBarB->SetPosition(-3);
    QCOMPARE(form.TrackBarB->Position(), 0);
    QCOMPARE(recorder.sliderEvents, 0);
    QVERIFY(recorder.codes.isEmpty());
    // Since no event is raised, the box is not told of the new position. Code that moves a slider
    // itself has to bring the box into step on its own.
    QCOMPARE(form.EditB->Text(), QStringLiteral("128"));
}

// The typed text goes into the green box, so only the middle two digits differ from #808080.
// Digits count up to the first other character: 12abc gives 12, or 0C in the code. The number is
// then held to 0 to 255, so 300 gives FF and -5 gives 00.
void tst_ColourChains::typingInComponentBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("code");
    QTest::newRow("empty counts as 0") << "" << 0 << "#800080";
    QTest::newRow("12abc counts as 12") << "12abc" << 12 << "#800C80";
    QTest::newRow("leading zero") << "0255" << 255 << "#80FF80";
    QTest::newRow("beyond the range") << "300" << 255 << "#80FF80";
    QTest::newRow("negative") << "-5" << 0 << "#800080";
    QTest::newRow("no number") << "abc" << 0 << "#800080";
    QTest::newRow("seventh character refused") << "1234567" << 255 << "#80FF80";
}

void tst_ColourChains::typingInComponentBox()
{
    QFETCH(QString, typed);
    QFETCH(int, slider);
    QFETCH(QString, code);
    TMainForm1 form(0x0409);
    Recorder recorder(form);
    typeInto(form.EditG, typed, true);
    // The box keeps what was typed, cut at its six characters.
    QCOMPARE(form.EditG->Text(), typed.left(6));
    QCOMPARE(form.TrackBarG->Position(), slider);
    QCOMPARE(form.EditHTML->Text(), code);
    QVERIFY(form.EditHTML->FontColour() != Red);
    QCOMPARE(recorder.sliderEvents, 0);
    const ParsedCode parsed = ParseHTMLCode(code);
    QCOMPARE(form.Shape->BrushColour(), QColor(parsed.red, parsed.green, parsed.blue));
}

void tst_ColourChains::typingCodeCharacterByCharacter()
{
    TMainForm1 form(0x0409);
    typeInto(form.EditHTML, QString(), true);
    const QString typed = QStringLiteral("#00ff00");
    // Stops before the last character, as each shorter text is an unfinished code: shown in
    // capitals and in red, with the colour left alone. The last character is typed below, with the
    // recorder in place.
    for (qsizetype i = 0; i < typed.size() - 1; ++i) {
        QTest::keyClick(form.EditHTML, typed[i].toLatin1());
        QCOMPARE(form.EditHTML->Text(), typed.left(i + 1).toUpper());
        QCOMPARE(form.EditHTML->FontColour(), Red);
        QCOMPARE(boxes(form), (QStringList{"128", "128", "128"}));
        QCOMPARE(form.Shape->BrushColour(), QColor(128, 128, 128));
    }
    Recorder recorder(form);
    QTest::keyClick(form.EditHTML, '0');
    // The typed text, then one rewrite for each box that changed, ending with the typed code.
    QCOMPARE(recorder.codes, (QStringList{"#00FF00", "#008080", "#00FF80", "#00FF00"}));
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#00FF00"));
    QVERIFY(form.EditHTML->FontColour() != Red);
    QCOMPARE(boxes(form), (QStringList{"0", "255", "0"}));
    QCOMPARE(sliders(form), (QList<int>{0, 255, 0}));
    QCOMPARE(form.Shape->BrushColour(), QColor(0, 255, 0));
    QCOMPARE(recorder.sliderEvents, 0);

    // The box accepts a character too many, but the text is then no longer a valid code, so the
    // last valid colour stays.
    QTest::keyClick(form.EditHTML, '1');
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#00FF001"));
    QCOMPARE(form.EditHTML->FontColour(), Red);
    QCOMPARE(boxes(form), (QStringList{"0", "255", "0"}));
    QCOMPARE(form.Shape->BrushColour(), QColor(0, 255, 0));
}

void tst_ColourChains::typedCodeCanBeUndone_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("boxesAfter");
    QTest::newRow("valid, lower case") << "#00ff00" << QStringList{"0", "255", "0"};
    // One digit short, so the boxes keep the start-up grey and undo has just the text to restore.
    QTest::newRow("invalid, lower case") << "#00ff0" << QStringList{"128", "128", "128"};
}

void tst_ColourChains::typedCodeCanBeUndone()
{
    // Typed over the selected code, in lower case: one step back gives the code before, and the
    // colour follows it; one step forward gives the typed code again.
    QFETCH(QString, typed);
    QFETCH(QStringList, boxesAfter);
    TMainForm1 form(0x0409);
    typeInto(form.EditHTML, typed);
    QCOMPARE(form.EditHTML->Text(), typed.toUpper());
    QCOMPARE(boxes(form), boxesAfter);
    // A single step has to be enough, so neither the change to capitals nor the rewriting by the
    // boxes may leave a step of its own in the undo history.
    QTest::keyClick(form.EditHTML, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#808080"));
    QCOMPARE(boxes(form), (QStringList{"128", "128", "128"}));
    QVERIFY(form.EditHTML->FontColour() != Red);
    QTest::keyClick(form.EditHTML, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(form.EditHTML->Text(), typed.toUpper());
    QCOMPARE(boxes(form), boxesAfter);
}

void tst_ColourChains::validCodeEqualToShownColour()
{
    TMainForm1 form(0x0409);
    typeInto(form.EditHTML, QStringLiteral("#80808"), true);
    Recorder recorder(form);
    QTest::keyClick(form.EditHTML, '0');
    // The finished code names the colour already shown, so no box changes and no rewriting follows
    // the typed text.
    QCOMPARE(recorder.codes, QStringList{"#808080"});
    QCOMPARE(boxes(form), (QStringList{"128", "128", "128"}));
    QCOMPARE(sliders(form), (QList<int>{128, 128, 128}));
    QVERIFY(form.EditHTML->FontColour() != Red);
}

void tst_ColourChains::sliderMakesRedCodeNormalAgain()
{
    TMainForm1 form(0x0409);
    typeInto(form.EditHTML, QStringLiteral("#zz"), true);
    QCOMPARE(form.EditHTML->FontColour(), Red);
    form.TrackBarB->setFocus();
    QTest::keyClick(form.TrackBarB, Qt::Key_Right);
    // The code is built anew from the three boxes and owes nothing to the invalid text before it:
    // blue goes from 128 to 129, which is 81.
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#808081"));
    QVERIFY(form.EditHTML->FontColour() != Red);
}

void tst_ColourChains::updatingClearedAfterException()
{
    // A failure inside a chain abandons it but never leaves the guard set: a code typed
    // afterwards still takes effect.
    TMainForm1 form(0x0409);
    // Kept so that the form's own handler can be put back once the failing one has done its work.
    const TNotifyEvent original = form.EditHTML->OnChange;
    form.EditHTML->OnChange = [](QObject *) { throw std::runtime_error("Code box failed"); };
    form.TrackBarR->SetPosition(200);
    // SetPosition raises no event, so the handler is called directly. That also lets the exception
    // come straight back to the test instead of passing through Qt's event handling.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, form.TrackBarR->OnChange(form.TrackBarR));
    // The slider's handler had already written its box when the code box failed, and that part of
    // the chain is not taken back.
    QCOMPARE(form.EditR->Text(), QStringLiteral("200"));
    QCOMPARE(form.Updating, false);
    form.EditHTML->OnChange = original;
    typeInto(form.EditHTML, QStringLiteral("#102030"), true);
    // 10, 20 and 30 in hexadecimal are 16, 32 and 48. With the guard still set, the typed code
    // would be turned away and red would stay at 200.
    QCOMPARE(boxes(form), (QStringList{"16", "32", "48"}));
}

TAVRIN_TEST_MAIN(tst_ColourChains)
#include "tst_colourchains.moc"
