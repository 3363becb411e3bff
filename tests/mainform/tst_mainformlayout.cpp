// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as built: places and sizes, menu, focus, keyboard and the drop-down button.
#include "ProgramFixture.h"
#include "TestMain.h"

#include <MainForm.h>

#include <QActionGroup>
#include <QClipboard>
#include <QStyle>
#include <QTimer>

namespace {

// Strips each ampersand from its own by-value copy, so "B&lack" is measured as "Black". The
// mnemonic marker takes no width on screen and would otherwise make every caption look too wide.
QString plainCaption(QString caption)
{
    return caption.remove(u'&');
}

} // namespace

// Qt Test runs the private slots in the order declared here and repeats a test once for each row
// of the slot that shares its name plus _data. Each test builds its own form, so no colour or
// focus carries over; the clipboard does, which is why tests that check it fill it first.
class tst_MainFormLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlGeometry_data();
    void controlGeometry();
    void menuItems();
    void captionsFit_data();
    void captionsFit();
    void focusStartsOnClose();
    void tabOrder();
    void accelerators_data();
    void accelerators();
    void acceleratorCopiesWithoutMovingFocus();
    void letterAloneActsOnlyOutsideTextBoxes();
    void enterPressesFocusedButtonOnly();
    void arrowsMoveFromButtons_data();
    void arrowsMoveFromButtons();
    void tabFromTheSwatchFrame_data();
    void tabFromTheSwatchFrame();
    void clicksLeaveFocusAlone_data();
    void clicksLeaveFocusAlone();
    void escapeClosesShiftEscapeDoesNot();
    void lengthLimitsAndUpperCase();
    void dropDownOpensOnPress();
    void dropDownIgnoresOtherButtons();
};

void tst_MainFormLayout::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    // The name serves both as row tag and as the object name to look up. An empty parent stands
    // for a control that sits directly on Panel1.
    const auto row = [](const char *name, const char *parent, int left, int top, int width, int height) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent)
                            << QRect(left, top, width, height);
    };
    row("LabelR", "", 10, 14, 77, 25);
    row("LabelG", "", 10, 38, 77, 25);
    row("LabelB", "", 10, 62, 77, 25);
    row("LabelHTML", "", 10, 100, 81, 21);
    row("ToolbarButton971", "", 236, 140, 25, 24);
    row("EditHTML", "", 92, 97, 57, 21);
    row("CloseButton", "", 92, 139, 65, 25);
    row("TrackBarR", "", 70, 13, 147, 20);
    row("TrackBarG", "", 70, 37, 147, 20);
    row("TrackBarB", "", 70, 61, 147, 20);
    row("Panel2", "", 10, 133, 55, 32);
    // Coordinates are relative to the parent, so Shape starts one pixel in and ends flush with the
    // 55 by 32 frame. Only a one-pixel strip of Panel2 stays bare, at its left and top.
    row("Shape", "Panel2", 1, 1, 54, 31);
    row("EditR", "", 224, 10, 37, 21);
    row("EditG", "", 224, 34, 37, 21);
    row("EditB", "", 224, 59, 37, 21);
    row("CopyButton", "", 153, 97, 108, 21);
}

void tst_MainFormLayout::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    TMainForm1 form(0x0409);
    // Checked again for every row, since the rows with an empty parent are measured from this
    // panel's corner.
    QCOMPARE(form.Panel1->geometry(), QRect(0, 0, 267, 171));
    // The search goes through all levels of children, so it also finds Shape, which is nested in
    // Panel2.
    auto *control = form.findChild<QWidget *>(name);
    // A failed check returns from the test, so a renamed control is reported here instead of
    // crashing on the null pointer below.
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), parent.isEmpty() ? form.Panel1 : form.findChild<QWidget *>(parent));
    QCOMPARE(control->geometry(), geometry);
}

void tst_MainFormLayout::menuItems()
{
    // 0x0409 is the Windows language identifier for English (United States), and 0x040B, used
    // further down, is Finnish. The form takes it as the system language and picks its captions
    // from it.
    TMainForm1 form(0x0409);
    const QList<QAction *> actions = form.PopupMenu->actions();
    const QStringList names = {"Black1", "Red1", "Green1",   "Blue1",    "Cyan1", "Magenta1", "Yellow1",
                               "White1", "N1",   "English1", "Finnish1", "N2",    "Help1"};
    // An empty caption marks a separator: N1 and N2 are looked up by name like the others, but
    // have no text to compare.
    const QStringList captions = {"B&lack", "&Red", "&Green",   "&Blue",    "&Cyan", "&Magenta", "&Yellow",
                                  "&White", "",     "&English", "&Finnish", "",      "&Help"};
    // The loop indexes both lists by the menu's own size, so a surplus item has to stop the test
    // here before it reads past their ends.
    QCOMPARE(actions.size(), names.size());
    for (int i = 0; i < actions.size(); ++i) {
        QCOMPARE(actions[i]->objectName(), names[i]);
        QCOMPARE(actions[i]->isSeparator(), captions[i].isEmpty());
        if (!actions[i]->isSeparator())
            QCOMPARE(actions[i]->text(), captions[i]);
        // The letters work only while the menu is open; an item with a shortcut of its own would
        // react in the whole window.
        QVERIFY(actions[i]->shortcut().isEmpty());
        // The two languages form a radio pair, so they are checkable and belong to a group. Help1
        // is a plain on/off item: checkable, but in no group, so toggling it cannot clear the
        // language mark.
        const bool radio = actions[i] == form.English1 || actions[i] == form.Finnish1;
        QCOMPARE(actions[i]->isCheckable(), radio || actions[i] == form.Help1);
        QCOMPARE(actions[i]->actionGroup() != nullptr, radio);
    }
    // Exclusive means that checking one language unchecks the other; the three checks after it fix
    // the state of an English start.
    QVERIFY(form.English1->actionGroup()->isExclusive());
    QVERIFY(form.English1->isChecked());
    QVERIFY(!form.Finnish1->isChecked());
    QVERIFY(!form.Help1->isChecked());
    QCOMPARE(form.ToolbarButton971->menu(), form.PopupMenu);
}

void tst_MainFormLayout::captionsFit_data()
{
    QTest::addColumn<bool>("finnish");
    QTest::newRow("English") << false;
    QTest::newRow("Finnish") << true;
}

void tst_MainFormLayout::captionsFit()
{
    QFETCH(bool, finnish);
    // The language is set through the constructor, so the captions measured are the ones the form
    // chooses for itself at start.
    TMainForm1 form(finnish ? 0x040B : 0x0409);
    const QFontMetrics metrics(form.font());
    // The slider lies over the right end of each slider label; the code box ends its label.
    for (TLabel *label : {form.LabelR, form.LabelG, form.LabelB})
        QVERIFY2(metrics.horizontalAdvance(plainCaption(label->text())) <= form.TrackBarR->x() - label->x(),
                 qPrintable(label->text()));
    // The room is the distance between the two left edges, 92 - 10 = 82 pixels, not the label's
    // own width.
    QVERIFY(metrics.horizontalAdvance(plainCaption(form.LabelHTML->text())) <=
            form.EditHTML->x() - form.LabelHTML->x());
    for (TButton *button : {form.CopyButton, form.CloseButton}) {
        // The style keeps this margin on both sides of the caption, hence twice the value below.
        // Asking the button's own style keeps the check valid when the platform theme changes.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        QVERIFY2(metrics.horizontalAdvance(plainCaption(button->text())) + 2 * margin <= button->width(),
                 qPrintable(button->text()));
    }
    // The widest code and component texts fit their boxes without scrolling.
    for (TEdit *box : {form.EditHTML, form.EditR}) {
        // EditR stands in for EditG and EditB, which have the same width of 37. Three digits are
        // enough because a component ends at 255.
        const QString widest = box == form.EditHTML ? QStringLiteral("#FFFFFF") : QStringLiteral("255");
        // Eight pixels are set aside for the frame and inner margins, which leaves 57 - 8 = 49 for
        // the code and 37 - 8 = 29 for a component.
        QVERIFY(box->fontMetrics().horizontalAdvance(widest) <= box->width() - 8);
    }
}

void tst_MainFormLayout::focusStartsOnClose()
{
    Program shown;
    // QApplication::focusWidget() is null until the window is active, so every test that reads the
    // focus or sends keys to it waits for this first.
    QVERIFY(QTest::qWaitForWindowActive(&shown.form));
    QCOMPARE(QApplication::focusWidget(), shown.form.CloseButton);
}

void tst_MainFormLayout::tabOrder()
{
    Program shown;
    TMainForm1 &form = shown.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The list begins with the control after Close, because Close has the focus when the window
    // opens. Panel2 is left out: Tab does not stop there.
    const QList<QWidget *> order = {form.TrackBarR, form.EditR,      form.TrackBarG,
                                    form.EditG,     form.TrackBarB,  form.EditB,
                                    form.EditHTML,  form.CopyButton, form.CloseButton};
    // The first Tab wraps from Close to the red slider, order[0], and the ninth comes back to
    // Close, so the loop covers one full round and leaves the focus where the next loop needs it.
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
    // Going back from Close at index 8, the first stop is index 7, CopyButton. The last round has
    // i = -1, and (-1 + 9) % 9 = 8 checks the wrap from the red slider to Close.
    for (int i = order.size() - 2; i >= -1; --i) {
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so a plain Key_Tab with
        // Shift would not be the same event.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), order[(i + order.size()) % order.size()]);
    }
}

void tst_MainFormLayout::accelerators_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("target");
    // The three colour letters lead to the sliders, not to the number boxes beside them.
    QTest::newRow("Alt+R") << int(Qt::Key_R) << "TrackBarR";
    QTest::newRow("Alt+G") << int(Qt::Key_G) << "TrackBarG";
    QTest::newRow("Alt+B") << int(Qt::Key_B) << "TrackBarB";
    QTest::newRow("Alt+H") << int(Qt::Key_H) << "EditHTML";
}

void tst_MainFormLayout::accelerators()
{
    QFETCH(int, key);
    QFETCH(QString, target);
    Program shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.form));
    // From a text box too, where the letter alone would be typed.
    shown.form.EditB->setFocus();
    QTest::keyClick(shown.form.EditB, Qt::Key(key), Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), target);
    // 128 is the starting value of each component; an added letter would show that the key was
    // typed as well as acted on.
    QCOMPARE(shown.form.EditB->Text(), QStringLiteral("128"));
}

void tst_MainFormLayout::acceleratorCopiesWithoutMovingFocus()
{
    Program shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.form));
    // A known text makes the later comparison prove that this key press did the copying, not an
    // earlier test.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    shown.form.EditG->setFocus();
    QTest::keyClick(shown.form.EditG, Qt::Key_C, Qt::AltModifier);
    // The start colour is 128, 128, 128, and 128 is 80 in hexadecimal, hence #808080.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<FONT COLOR=#808080> </FONT>"));
    QCOMPARE(QApplication::focusWidget(), shown.form.EditG);
}

void tst_MainFormLayout::letterAloneActsOnlyOutsideTextBoxes()
{
    Program shown;
    TMainForm1 &form = shown.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.TrackBarR->setFocus();
    QTest::keyClick(form.TrackBarR, Qt::Key_G, Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), form.TrackBarG);
    // Shift does not turn the letter into something else: Shift+H acts like H alone.
    QTest::keyClick(form.TrackBarG, Qt::Key_H, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form.EditHTML);
    // In a text box the letter is typed.
    form.EditR->setFocus();
    // End drops any selection and puts the cursor after the last digit. Without it the g could
    // replace the text instead of being added to it.
    QTest::keyClick(form.EditR, Qt::Key_End);
    QTest::keyClick(form.EditR, Qt::Key_G, Qt::NoModifier);
    QCOMPARE(form.EditR->Text(), QStringLiteral("128g"));
    QCOMPARE(QApplication::focusWidget(), form.EditR);
    // On a push button the letter of another button presses it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    form.CloseButton->setFocus();
    // Focus is on Close, yet C presses Copy. The visibility check at the end shows that the
    // focused button was not pressed along with it.
    QTest::keyClick(form.CloseButton, Qt::Key_C, Qt::NoModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<FONT COLOR=#808080> </FONT>"));
    QVERIFY(form.isVisible());
}

void tst_MainFormLayout::enterPressesFocusedButtonOnly()
{
    Program shown;
    TMainForm1 &form = shown.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // With a slider or a text box focused, Return must not fall through to a button, so the
    // clipboard has to keep its text.
    for (QWidget *control : QList<QWidget *>{form.TrackBarG, form.EditHTML}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    form.CopyButton->setFocus();
    // Shift+Return is not a press, even on the focused button.
    QTest::keyClick(form.CopyButton, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // Key_Enter with the keypad modifier is the Enter key of the numeric pad; Key_Return is the
    // main one. Both must press the button.
    QTest::keyClick(form.CopyButton, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<FONT COLOR=#808080> </FONT>"));
    form.CloseButton->setFocus();
    // Kept for last, because pressing Close hides the window that the earlier steps need.
    QTest::keyClick(form.CloseButton, Qt::Key_Return);
    QVERIFY(!form.isVisible());
}

void tst_MainFormLayout::arrowsMoveFromButtons_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    // The swatch frame is no Tab stop, but the arrow keys do reach it. Both swatch rows check this
    // path, into the frame and out of it.
    QTest::newRow("Right from Close to the swatch frame") << "CloseButton" << int(Qt::Key_Right) << "Panel2";
    QTest::newRow("Down from Copy to Close") << "CopyButton" << int(Qt::Key_Down) << "CloseButton";
    QTest::newRow("Left from Copy to the code box") << "CopyButton" << int(Qt::Key_Left) << "EditHTML";
    QTest::newRow("Up from Close to Copy") << "CloseButton" << int(Qt::Key_Up) << "CopyButton";
    QTest::newRow("Right from the swatch frame wraps") << "Panel2" << int(Qt::Key_Right) << "TrackBarR";
}

void tst_MainFormLayout::arrowsMoveFromButtons()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    Program shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.form));
    auto *start = shown.form.findChild<QWidget *>(from);
    start->setFocus();
    QTest::keyClick(start, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
}

void tst_MainFormLayout::tabFromTheSwatchFrame_data()
{
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("to");
    QTest::newRow("Tab wraps to the red slider") << false << "TrackBarR";
    QTest::newRow("Shift+Tab goes back to Close") << true << "CloseButton";
}

void tst_MainFormLayout::tabFromTheSwatchFrame()
{
    // The swatch frame comes after Close in the tab order without being a tab stop: the arrows
    // from Close reach it, and Tab and Shift+Tab go on from there through the tab order.
    QFETCH(bool, back);
    QFETCH(QString, to);
    Program shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.form));
    // No setFocus() is needed first, as the window opens with the focus on Close.
    QTest::keyClick(shown.form.CloseButton, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), shown.form.Panel2);
    if (back)
        QTest::keyClick(shown.form.Panel2, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(shown.form.Panel2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
}

void tst_MainFormLayout::clicksLeaveFocusAlone_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QPoint>("at");
    // Points are in the clicked widget's own coordinates; this one is the middle of the 54 by 31
    // swatch.
    QTest::newRow("swatch") << "Shape" << QPoint(27, 15);
    // Shape begins at x = 1 inside Panel2, so x = 0 is the bare strip of the frame beside it.
    QTest::newRow("sunken frame around the swatch") << "Panel2" << QPoint(0, 12);
    // The point is near the label's left end because the slider covers its right part from x = 60
    // on (70 - 10).
    QTest::newRow("label") << "LabelR" << QPoint(3, 3);
    QTest::newRow("bare panel") << "Panel1" << QPoint(3, 3);
}

void tst_MainFormLayout::clicksLeaveFocusAlone()
{
    QFETCH(QString, clicked);
    QFETCH(QPoint, at);
    Program shown;
    TMainForm1 &form = shown.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *target = form.findChild<QWidget *>(clicked);
    QVERIFY(target);
    // mouseClick() delivers straight to the given widget even where a child covers the point. A
    // null child proves that a real click there would land on the same widget.
    QCOMPARE(target->childAt(at), nullptr);
    form.TrackBarG->setFocus();
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QCOMPARE(QApplication::focusWidget(), form.TrackBarG);
    // The next key still reaches the slider.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    // One step to the right of the starting 128. The number box must follow, which shows that the
    // key went through the slider's normal change handling.
    QCOMPARE(form.TrackBarG->Position(), 129);
    QCOMPARE(form.EditG->Text(), QStringLiteral("129"));
}

void tst_MainFormLayout::escapeClosesShiftEscapeDoesNot()
{
    Program shown;
    TMainForm1 &form = shown.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    for (QWidget *control : QList<QWidget *>{form.EditHTML, form.TrackBarR}) {
        control->setFocus();
        // Both modified forms are sent from a text box and from a slider, since each kind of
        // control handles keys in its own way.
        QTest::keyClick(control, Qt::Key_Escape, Qt::ShiftModifier);
        QTest::keyClick(control, Qt::Key_Escape, Qt::ControlModifier);
        QVERIFY(form.isVisible());
    }
    // The loop ended with the red slider focused, so plain Esc is sent from the same place that
    // just ignored the modified ones.
    QTest::keyClick(form.TrackBarR, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

void tst_MainFormLayout::lengthLimitsAndUpperCase()
{
    TMainForm1 form(0x0409);
    QCOMPARE(form.EditHTML->maxLength(), 16);
    for (TEdit *box : {form.EditR, form.EditG, form.EditB})
        QCOMPARE(box->maxLength(), 6);
    form.EditHTML->selectAll();
    // These are 18 characters for a limit of 16: the # and the letters a to o fit, while p and q
    // are dropped. The letters come out in upper case.
    QTest::keyClicks(form.EditHTML, QStringLiteral("#abcdefghijklmnopq"));
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#ABCDEFGHIJKLMNO"));
    // A paste is cut at the limit as well.
    form.EditR->selectAll();
    QGuiApplication::clipboard()->setText(QString(10000, u'7'));
    form.EditR->paste();
    QCOMPARE(form.EditR->Text(), QStringLiteral("777777"));
    // The box keeps the six digits 777777 as typed, while the slider stops at the largest
    // component value, 255.
    QCOMPARE(form.TrackBarR->Position(), 255);
    // A code copied with its line ending goes in as the code alone, and sets the colour.
    form.EditHTML->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("#12ab56\r\nand more\n"));
    form.EditHTML->paste();
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#12AB56"));
    // The green part is AB, 10 * 16 + 11 = 171, so the pasted code was read as a colour and not
    // merely shown.
    QCOMPARE(form.EditG->Text(), QStringLiteral("171"));
    // Pasted in the middle of a text, only the first line goes in, and the rest stays.
    form.EditB->SetText(QStringLiteral("19"));
    form.EditB->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("2\n34"));
    form.EditB->paste();
    QCOMPARE(form.EditB->Text(), QStringLiteral("129"));
}

void tst_MainFormLayout::dropDownOpensOnPress()
{
    Program shown;
    TMainForm1 &form = shown.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.ToolbarButton971->focusPolicy(), Qt::NoFocus);
    bool sawMenu = false;
    QPoint menuAt;
    bool buttonDown = false;
    // Queued before the press, because an open popup menu runs its own event loop inside
    // mousePress(). The timer fires in that loop, looks at the state while the menu is up, and
    // closes the menu so that the press can return.
    QTimer::singleShot(0, &form, [&] {
        sawMenu = form.PopupMenu->isVisible();
        menuAt = form.PopupMenu->pos();
        buttonDown = form.ToolbarButton971->isDown();
        form.PopupMenu->close();
    });
    QTest::mousePress(form.ToolbarButton971, Qt::LeftButton, {}, QPoint(12, 12));
    // The press alone opened the menu, and it is closed again by now.
    QVERIFY(sawMenu);
    QVERIFY(buttonDown);
    // The button is 24 pixels high, so (0, 24) is the point just below its left edge, where the
    // menu must hang.
    QCOMPARE(menuAt, form.ToolbarButton971->mapToGlobal(QPoint(0, 24)));
    QVERIFY(!form.ToolbarButton971->isDown());
    QVERIFY(!form.PopupMenu->isVisible());
    QTest::mouseRelease(form.ToolbarButton971, Qt::LeftButton, {}, QPoint(12, 12));
    // Asks the form, not the application, since the form remembers its focused child even if
    // closing the popup has not yet made the window active again.
    QCOMPARE(form.focusWidget(), form.CloseButton);
}

void tst_MainFormLayout::dropDownIgnoresOtherButtons()
{
    Program shown;
    TMainForm1 &form = shown.form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    bool opened = false;
    connect(form.PopupMenu, &QMenu::aboutToShow, &form, [&] {
        opened = true;
        // Should the menu open after all, this closes it from within its own event loop; otherwise
        // the test would hang there instead of failing.
        QTimer::singleShot(0, form.PopupMenu, &QMenu::close);
    });
    QTest::mouseClick(form.ToolbarButton971, Qt::RightButton, {}, QPoint(12, 12));
    QTest::mouseClick(form.ToolbarButton971, Qt::MiddleButton, {}, QPoint(12, 12));
    QVERIFY(!opened);
    // The left button is the one that normally opens the menu, so here only the disabled state can
    // hold it back.
    form.ToolbarButton971->setEnabled(false);
    QTest::mouseClick(form.ToolbarButton971, Qt::LeftButton, {}, QPoint(12, 12));
    QVERIFY(!opened);
}

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included at its
// end, after the class.
TAVRIN_TEST_MAIN(tst_MainFormLayout)
#include "tst_mainformlayout.moc"
