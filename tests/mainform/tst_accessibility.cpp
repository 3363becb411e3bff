// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about each control, in both languages.
#include "TestMain.h"

#include <HelpForm.h>
#include <MainForm.h>

#include <QAccessible>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

namespace {

// An object without an accessible interface and one with an empty text both give an empty string,
// so a missing control fails wherever a real name is expected. Qt keeps the interface in its own
// cache; callers must not delete it.
QString spoken(QObject *object, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    return interface ? interface->text(text) : QString();
}

// Null when the object has no accessible interface or its interface offers no actions. Call it for
// a control known to have some, such as the drop-down button that dropDownIsAMenuButton checks.
QAccessibleActionInterface *actionsOf(QObject *object)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    return interface ? interface->actionInterface() : nullptr;
}

// The accessible item of an open menu whose name is the caption, or null.
QAccessibleInterface *menuItem(QMenu *menu, const QString &caption)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(menu);
    // The test of the pointer stands in the loop condition, so a menu without an interface skips
    // the loop and ends at the null below.
    for (int i = 0; interface && i < interface->childCount(); ++i) {
        QAccessibleInterface *item = interface->child(i);
        // The role is compared before the text, so that a child of another kind, such as a
        // separator, cannot match. The name has to equal the caption exactly, in the language now
        // shown.
        if (item && item->role() == QAccessible::MenuItem && item->text(QAccessible::Name) == caption)
            return item;
    }
    return nullptr;
}

} // namespace

// Each test builds its own forms, so no colour or focus passes from one to the next; the global
// Language is the one thing they share. A slot ending in _data fills the table for the slot of the
// same name, which then runs once for each row and fetches its columns by name.
class tst_Accessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, even a failed one, so a
    // Finnish row cannot hand its language on to the next test.
    void cleanup() { Language = LanguageEnglish; }
    void names_data();
    void names();
    void everyFocusableControlIsNamed();
    void swatchSpeaksTheCode_data();
    void swatchSpeaksTheCode();
    void windowsAreNamedByTheirTitles();
    void helpIconIsDescribedByItsTooltip();
    void dropDownIsAMenuButton();
    void dropDownActionOpensTheMenu_data();
    void dropDownActionOpensTheMenu();
    void f10OpensTheMenu_data();
    void f10OpensTheMenu();
};

void tst_Accessibility::names_data()
{
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("describes");
    // Adds six rows for one language. The sliders and the boxes both stand in the order red,
    // green, blue, so three names serve six controls: EditG has index 4, and 4 % 3 gives 1, the
    // second name. The component is a word looked for inside the description, not the whole of it.
    const auto rows = [](int id, const QStringList &names, const QString &component) {
        const char *const controls[] = {"TrackBarR", "TrackBarG", "TrackBarB", "EditR", "EditG", "EditB"};
        for (int i = 0; i < 6; ++i)
            QTest::addRow("%s %s", id == 0x0409 ? "English" : "Finnish", controls[i])
                << id << QString::fromLatin1(controls[i]) << names[i % 3] << component;
    };
    rows(0x0409, {"Red", "Green", "Blue"}, "component");
    // The letter outside ASCII is written as a UTF-16 escape, so the expected name does not depend
    // on the encoding the compiler assumes for this source.
    rows(0x040B, {"Punainen", QString::fromUtf16(u"Vihre\u00e4"), "Sininen"}, "osuus");
    QTest::newRow("English code box") << 0x0409 << "EditHTML"
                                      << "HTML code"
                                      << "hexadecimal";
    QTest::newRow("Finnish code box") << 0x040B << "EditHTML"
                                      << "HTML-koodi"
                                      << "heksadesimaali";
    QTest::newRow("English menu button") << 0x0409 << "ToolbarButton971"
                                         << "Menu"
                                         << "help";
    QTest::newRow("Finnish menu button") << 0x040B << "ToolbarButton971"
                                         << "Valikko"
                                         << "ohje";
    // The empty last column makes names() demand an empty description for this button, rather than
    // skip the check.
    QTest::newRow("English copy button") << 0x0409 << "CopyButton"
                                         << "Copy <FONT>"
                                         << "";
    QTest::newRow("Finnish copy button") << 0x040B << "CopyButton"
                                         << "Kopioi <FONT>"
                                         << "";
    QTest::newRow("Finnish close button") << 0x040B << "CloseButton"
                                          << "Sulje"
                                          << "";
}

void tst_Accessibility::names()
{
    QFETCH(int, languageId);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, describes);
    TMainForm1 form(static_cast<std::uint16_t>(languageId));
    // The lookup goes by object name. A renamed control gives null here, and the comparison of the
    // name then fails on an empty text.
    QObject *object = form.findChild<QWidget *>(control);
    QCOMPARE(spoken(object), name);
    // A row without a word to look for expects no description at all.
    const QString description = spoken(object, QAccessible::Description);
    // Looking for one word in any case leaves the rest of the description free to be reworded,
    // while an unwanted description still fails in the first branch.
    if (describes.isEmpty())
        QCOMPARE(description, QString());
    else
        QVERIFY2(description.contains(describes, Qt::CaseInsensitive), qPrintable(description));
    // A switch back and forth changes them with the captions.
    form.English1->trigger();
    // Both languages are read whatever the row started in. An English row chooses English again
    // and then leaves it; a Finnish row goes to English and comes back.
    const QString english = spoken(object);
    form.Finnish1->trigger();
    const QString finnish = spoken(object);
    QCOMPARE(languageId == 0x0409 ? english : finnish, name);
    // The comparison above covers just the row's own language. This one catches a name that stays
    // the same after a switch, so a control whose caption is alike in both languages cannot have a
    // row here.
    QVERIFY(english != finnish);
}

void tst_Accessibility::everyFocusableControlIsNamed()
{
    // The names are set per language, so a control named in one and forgotten in the other is
    // found too. The first control without a name ends the test, and its object name is the
    // failure message.
    for (int id : {0x0409, 0x040B}) {
        TMainForm1 form(static_cast<std::uint16_t>(id));
        THelpForm1 help;
        for (QWidget *window : QList<QWidget *>{&form, &help}) {
            for (QWidget *control : window->findChildren<QWidget *>()) {
                // Toolbar buttons, images and shapes are checked even when they take no focus,
                // because a screen reader can still come upon them. Other controls without focus,
                // such as plain containers, are passed over.
                if (control->focusPolicy() == Qt::NoFocus && !qobject_cast<TToolbarButton97 *>(control) &&
                    !qobject_cast<TImage *>(control) && !qobject_cast<TShape *>(control))
                    continue;
                // The direct children of a scroll area are its own inner parts, such as the
                // viewport. The scroll area itself stands for them and is checked in its own turn.
                if (control->parentWidget() && qobject_cast<QAbstractScrollArea *>(control->parentWidget()))
                    continue;
                QVERIFY2(!spoken(control).isEmpty(), qPrintable(control->objectName()));
            }
        }
    }
}

// The last column is the swatch's name in the language the row does not start in, expected after
// the switch.
void tst_Accessibility::swatchSpeaksTheCode_data()
{
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("other");
    QTest::newRow("English") << 0x0409 << "Colour swatch" << QString::fromUtf16(u"V\u00e4rin\u00e4yte");
    QTest::newRow("Finnish") << 0x040B << QString::fromUtf16(u"V\u00e4rin\u00e4yte") << "Colour swatch";
}

void tst_Accessibility::swatchSpeaksTheCode()
{
    // The swatch and its frame, which the arrow keys give the focus, both carry the colour's code,
    // and follow the colour and the language.
    QFETCH(int, languageId);
    QFETCH(QString, frame);
    QFETCH(QString, other);
    TMainForm1 form(static_cast<std::uint16_t>(languageId));
    form.show();
    // Focus exists only in an active window. Without this wait QApplication::focusWidget() could
    // still be null after the key press.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.CloseButton, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), form.Panel2);
    // The same interface is asked again after the colour changes below, so its name has to be
    // worked out at each call and not kept from the first.
    QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(form.Panel2);
    QVERIFY(focused && focused->state().focused);
    QCOMPARE(focused->text(QAccessible::Name), frame + ", #808080");
    QCOMPARE(spoken(form.Shape), QStringLiteral("#808080"));
    form.Cyan1->trigger();
    QCOMPARE(focused->text(QAccessible::Name), frame + ", #00FFFF");
    QCOMPARE(spoken(form.Shape), QStringLiteral("#00FFFF"));
    form.TrackBarR->setFocus();
    // End takes red from 0 to 255 and leaves the other two alone, which turns #00FFFF into
    // #FFFFFF. This covers a change by slider, after the one by menu above.
    QTest::keyClick(form.TrackBarR, Qt::Key_End);
    QCOMPARE(spoken(form.Panel2), frame + ", #FFFFFF");
    QCOMPARE(spoken(form.Shape), QStringLiteral("#FFFFFF"));
    (languageId == 0x0409 ? form.Finnish1 : form.English1)->trigger();
    QCOMPARE(spoken(form.Panel2), other + ", #FFFFFF");
    // The shape keeps the bare code as its name and carries the translated word in its
    // description, whereas the frame joins both in its name.
    QCOMPARE(spoken(form.Shape, QAccessible::Description), other);

    // A code half typed into the code box is not the colour shown: the swatch keeps its own.
    form.Green1->trigger();
    form.EditHTML->selectAll();
    // The typing replaces the selected code. The text is checked next, so that the swatch is
    // compared while the box really holds an unfinished code.
    QTest::keyClicks(form.EditHTML, "#12");
    QCOMPARE(form.EditHTML->text(), QStringLiteral("#12"));
    QCOMPARE(spoken(form.Panel2), other + ", #00FF00");
    // Each language change renews the spoken names while the box still holds #12. The code in them
    // must come from the colour shown, #00FF00, and not from that text. The last step returns to
    // the row's first language, so the expected word is frame again.
    form.English1->trigger();
    form.Finnish1->trigger();
    (languageId == 0x0409 ? form.English1 : form.Finnish1)->trigger();
    QCOMPARE(spoken(form.Panel2), frame + ", #00FF00");
    QCOMPARE(spoken(form.Shape), QStringLiteral("#00FF00"));
}

void tst_Accessibility::windowsAreNamedByTheirTitles()
{
    for (int id : {0x0409, 0x040B}) {
        TMainForm1 form(static_cast<std::uint16_t>(id));
        THelpForm1 help;
        for (QWidget *window : QList<QWidget *>{&form, &help}) {
            QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(window);
            QVERIFY(interface);
            QCOMPARE(interface->role(), QAccessible::Window);
            QCOMPARE(interface->text(QAccessible::Name), window->windowTitle());
        }
        // The loop above would accept any title the windows happen to have; these two lines fix
        // the words, which are the same in both languages.
        QCOMPARE(spoken(&form), QStringLiteral("Tavrin"));
        QCOMPARE(spoken(&help), QStringLiteral("Tavrin Help"));
    }
}

void tst_Accessibility::helpIconIsDescribedByItsTooltip()
{
    THelpForm1 help;
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(help.Image1);
    QVERIFY(interface);
    QCOMPARE(interface->role(), QAccessible::Graphic);
    QCOMPARE(spoken(help.Image1), QStringLiteral("Tavrin"));
    QCOMPARE(spoken(help.Image1, QAccessible::Description), help.Image1->toolTip());
    // The line before ties the description to the tooltip, and this one fixes its text, so that an
    // empty tooltip could not pass both.
    QCOMPARE(spoken(help.Image1, QAccessible::Description), QStringLiteral("Tavrin"));
    // Without a tooltip the window's own description is spoken.
    help.Image1->setToolTip(QString());
    QCOMPARE(spoken(help.Image1, QAccessible::Description), QStringLiteral("The program's icon"));
}

void tst_Accessibility::dropDownIsAMenuButton()
{
    TMainForm1 form(0x0409);
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(form.ToolbarButton971);
    QVERIFY(interface);
    QCOMPARE(interface->role(), QAccessible::ButtonMenu);
    QVERIFY(interface->state().hasPopup);
    // The button stays out of the focus order, so assistive tools have to reach the menu through
    // the two actions checked below.
    QVERIFY(!interface->state().focusable);
    QAccessibleActionInterface *actions = interface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    // A disabled button offers nothing to do.
    form.ToolbarButton971->setEnabled(false);
    // The list is asked for again through the interface fetched before the button was disabled, so
    // it has to follow the button's present state.
    QVERIFY(actions->actionNames().isEmpty());
}

void tst_Accessibility::dropDownActionOpensTheMenu_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("code");
    // The two rows choose different colours, and neither is the start-up grey, so each code proves
    // that its own action led to the choice.
    QTest::newRow("Press, Red") << QAccessibleActionInterface::pressAction() << "Red"
                                << "#FF0000";
    QTest::newRow("ShowMenu, Cyan") << QAccessibleActionInterface::showMenuAction() << "Cyan"
                                    << "#00FFFF";
}

void tst_Accessibility::dropDownActionOpensTheMenu()
{
    QFETCH(QString, action);
    QFETCH(QString, item);
    QFETCH(QString, code);
    TMainForm1 form(0x0409);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Counts clicked signals; the test expects none, since opening the menu through an action must
    // not pass for a click.
    QSignalSpy clicks(form.ToolbarButton971, &QAbstractButton::clicked);

    // Runs in the menu's own event loop, once the menu is open: chooses the item as an assistive
    // tool does, and closes the menu itself only if choosing left it open, so that the test ends.
    bool actionReturned = false;
    bool returnedBeforeMenu = false;
    bool menuShown = false;
    bool buttonDown = false;
    bool itemFound = false;
    bool openAfterChoice = true;
    connect(form.PopupMenu, &QMenu::aboutToShow, &form, [&] {
        // aboutToShow comes before the menu is visible, so the work is put off by a timer of zero
        // length to the next turn of the event loop.
        QTimer::singleShot(0, &form, [&] {
            // True only if doAction had already come back when the menu was open. A call that
            // blocked until the menu closed would leave it false.
            returnedBeforeMenu = actionReturned;
            menuShown = form.PopupMenu->isVisible();
            buttonDown = form.ToolbarButton971->isDown();
            QAccessibleInterface *entry = menuItem(form.PopupMenu, item);
            itemFound = entry && entry->actionInterface();
            if (itemFound)
                entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            openAfterChoice = form.PopupMenu->isVisible();
            if (openAfterChoice)
                form.PopupMenu->close();
        });
    });

    actionsOf(form.ToolbarButton971)->doAction(action);
    actionReturned = true;
    // The call returns at once; the menu opens afterwards, from the event loop.
    QVERIFY(!form.PopupMenu->isVisible());
    // Waiting here runs the event loop, which opens the menu and then fires the timer.
    QTRY_VERIFY(menuShown);
    QVERIFY(returnedBeforeMenu);
    QVERIFY(buttonDown);
    QVERIFY(itemFound);
    QVERIFY2(!openAfterChoice, "choosing an item left the menu open");
    QCOMPARE(form.EditHTML->Text(), code);
    // The button is released after the menu has closed, perhaps a little later, so this check
    // retries instead of looking once.
    QTRY_VERIFY(!form.ToolbarButton971->isDown());
    QCOMPARE(clicks.count(), 0);
    // The keyboard stays where it was: the button never takes the focus.
    QCOMPARE(form.focusWidget(), form.CloseButton);
}

void tst_Accessibility::f10OpensTheMenu_data()
{
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("firstItem");
    const char *const controls[] = {"TrackBarR", "EditR", "EditHTML", "CopyButton", "CloseButton", "Panel2"};
    // Each control gets a row in both languages, with nothing typed and no modifier. The first
    // item's name is the part that differs by language.
    for (const char *control : controls) {
        QTest::addRow("English, from %s", control) << 0x0409 << control << "" << 0 << true << "Black";
        QTest::addRow("Finnish, from %s", control) << 0x040B << control << "" << 0 << true << "Musta";
    }
    QTest::newRow("a half-typed code in the code box") << 0x0409 << "EditHTML"
                                                       << "#12" << 0 << true << "Black";
    // The other combinations stay the focused control's.
    QTest::newRow("Shift+F10") << 0x0409 << "EditHTML"
                               << "" << int(Qt::ShiftModifier) << false << "";
    QTest::newRow("Ctrl+F10") << 0x0409 << "EditR"
                              << "" << int(Qt::ControlModifier) << false << "";
    QTest::newRow("Alt+F10") << 0x0409 << "CloseButton"
                             << "" << int(Qt::AltModifier) << false << "";
}

// F10 anywhere in the window opens the drop-down menu at its button, with its first item active:
// a screen reader is told that item has the focus (the end-to-end test with Orca hears it). Down and Enter
// then choose the next item, a preset; the focus comes back where it was, and the button never takes it.
void tst_Accessibility::f10OpensTheMenu()
{
    QFETCH(int, languageId);
    QFETCH(QString, focus);
    QFETCH(QString, typed);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);
    QFETCH(QString, firstItem);
    TMainForm1 form(languageId);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *control = form.findChild<QWidget *>(focus);
    QVERIFY(control);
    // The key is sent straight to the Close button, so this works wherever the focus happened to
    // be before.
    if (control == form.Panel2) {
        // Only the arrow keys from a push button put the focus on the swatch frame.
        QTest::keyClick(form.CloseButton, Qt::Key_Right);
    } else {
        control->setFocus();
    }
    QTRY_COMPARE(QApplication::focusWidget(), control);
    if (!typed.isEmpty())
        QTest::keyClicks(control, typed);
    // Read after the typing, so that a row whose keys must not open the menu can show that even a
    // half-typed code was left alone.
    const QString text = form.EditHTML->Text();

    bool shown = false;
    QAction *active = nullptr;
    bool buttonDown = false;
    QString firstItemName;
    bool firstItemFocused = false;
    QMetaObject::Connection onShow = connect(form.PopupMenu, &QMenu::aboutToShow, &form, [&] {
        QTimer::singleShot(0, &form, [&] {
            shown = form.PopupMenu->isVisible();
            // Read before the Down key below moves the selection; afterwards it would be the
            // second item.
            active = form.PopupMenu->activeAction();
            buttonDown = form.ToolbarButton971->isDown();
            // What a screen reader is told of the first item.
            QAccessibleInterface *item = QAccessible::queryAccessibleInterface(form.PopupMenu)->child(0);
            firstItemName = item ? item->text(QAccessible::Name) : QString();
            firstItemFocused = item && item->state().focused;
            QTest::keyClick(form.PopupMenu, Qt::Key_Down);
            QTest::keyClick(form.PopupMenu, Qt::Key_Return);
            // A menu still open here would keep the test from ending, so it is closed by hand; the
            // checks on the code then show that nothing was chosen.
            if (form.PopupMenu->isVisible())
                form.PopupMenu->close();
        });
    });
    // The key goes to the focused control, as from a real keyboard, so the control must let F10
    // through to the window and keep the other combinations.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::KeyboardModifiers(modifiers));
    // That a menu does not open can only be shown by waiting: those rows allow it 50 ms to appear.
    // The others go on to the retrying check below, which such rows pass at once.
    QTest::qWait(opens ? 0 : 50);
    QTRY_VERIFY(shown || !opens);
    disconnect(onShow);

    QCOMPARE(shown, opens);
    QCOMPARE(form.focusWidget(), control);
    QCOMPARE(form.ToolbarButton971->focusPolicy(), Qt::NoFocus);
    if (!opens) {
        QCOMPARE(form.EditHTML->Text(), text);
        return;
    }
    // The action is the same object in both languages; only its spoken name, compared below,
    // differs.
    QCOMPARE(active, form.Black1);
    QVERIFY(buttonDown);
    QCOMPARE(firstItemName, firstItem);
    QVERIFY(firstItemFocused);
    // Down moved to the second item, Red, and Enter chose it.
    QCOMPARE(form.EditHTML->Text(), QStringLiteral("#FF0000"));
    QTRY_VERIFY(!form.ToolbarButton971->isDown());
}

TAVRIN_TEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
