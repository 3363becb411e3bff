// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pasting into a text box, by every way the box offers: a clipboard that brings text replaces the
// selection; one that brings no text leaves the box as it was. Each paste is a step of the box's
// undo history of its own, as in any text box.
#include "TestMain.h"

#include <Controls.h>
#include <Form.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <memory>

namespace {

enum class Way
{
    CtrlV,
    ShiftInsert,
    ContextMenu,
};

void paste(TEdit *box, Way way)
{
    switch (way) {
    case Way::CtrlV:
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return;
    case Way::ShiftInsert:
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        return;
    case Way::ContextMenu: {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(box, &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        const auto action = std::find_if(actions.cbegin(), actions.cend(), [](const QAction *item) {
            return item->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"));
        });
        QVERIFY(action != actions.cend());
        (*action)->trigger();
        menu->close();
        return;
    }
    }
}

// A menu's items as "caption" or "caption (off)", separators as "-".
QStringList itemsOf(const QMenu *menu)
{
    QStringList items;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            items << QStringLiteral("-");
        else
            items << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    return items;
}

} // namespace

class tst_Paste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pasteOverSelection_data();
    void pasteOverSelection();
    void eachPasteIsOneUndoStep_data();
    void eachPasteIsOneUndoStep();
    void editMenuOffersTheToolkitsItems_data();
    void editMenuOffersTheToolkitsItems();
};

void tst_Paste::pasteOverSelection_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("withText");
    QTest::addColumn<QString>("after");
    for (const auto &[name, way] :
         {std::pair{"Ctrl+V", Way::CtrlV}, std::pair{"Shift+Insert", Way::ShiftInsert},
          std::pair{"context menu", Way::ContextMenu}}) {
        QTest::addRow("%s, text", name) << way << true << "#123456";
        QTest::addRow("%s, a picture only", name) << way << false << "#808080";
    }
}

void tst_Paste::pasteOverSelection()
{
    QFETCH(Way, way);
    QFETCH(bool, withText);
    QFETCH(QString, after);
    TForm form;
    auto *box = new TEdit(&form);
    box->SetText(QStringLiteral("#808080"));
    QStringList changes;
    box->OnChange = [&](QObject *) { changes << box->Text(); };
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    box->setFocus();
    box->selectAll();

    auto *data = new QMimeData;
    if (withText)
        data->setText(QStringLiteral("#123456"));
    else
        data->setImageData(QImage(2, 2, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(data);

    paste(box, way);
    QCOMPARE(box->Text(), after);
    QCOMPARE(changes, withText ? QStringList{after} : QStringList{});
}

void tst_Paste::eachPasteIsOneUndoStep_data()
{
    // The box starts with "#808080" selected. Each piece is typed key by key ("type") or pasted
    // with Ctrl+V ("paste"); `texts` is the box after each piece.
    QTest::addColumn<bool>("upperCase");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("type, paste, paste, type")
        << false << QStringList{"type 1", "paste 2", "paste 3", "type 4"}
        << QStringList{"1", "12", "123", "1234"};
    QTest::newRow("paste, type, paste")
        << false << QStringList{"paste 12", "type 34", "paste 56"} << QStringList{"12", "1234", "123456"};
    QTest::newRow("lower case into an upper-case box")
        << true << QStringList{"type a", "paste b", "paste c", "type d"}
        << QStringList{"A", "AB", "ABC", "ABCD"};
    QTest::newRow("pastes that are cleaned")
        << true << QStringList{"type #", "paste 0a\t", "paste 0b\nxyz", "type c"}
        << QStringList{"#", "#0A", "#0A0B", "#0A0BC"};
}

void tst_Paste::eachPasteIsOneUndoStep()
{
    QFETCH(bool, upperCase);
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, texts);
    TForm form;
    auto *box = new TEdit(&form);
    box->setMaxLength(16);
    box->SetUpperCase(upperCase);
    box->SetText(QStringLiteral("#808080"));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    box->setFocus();
    box->selectAll();

    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString how = pieces[i].section(u' ', 0, 0);
        const QString text = pieces[i].section(u' ', 1);
        if (how == QLatin1String("type")) {
            QTest::keyClicks(box, text);
        } else {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(box->Text(), texts[i]);
    }
    // Back step by step to the text before the first piece, and forward again with both of the
    // redo keys.
    const QStringList before = QStringList{QStringLiteral("#808080")} + texts.first(texts.size() - 1);
    for (qsizetype i = texts.size() - 1; i >= 0; --i) {
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->Text(), before[i]);
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i % 2 == 0)
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(box->Text(), texts[i]);
    }
}

void tst_Paste::editMenuOffersTheToolkitsItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<bool>("typed");
    QTest::newRow("empty box") << "" << false << false;
    QTest::newRow("text, none selected") << "#808080" << false << false;
    QTest::newRow("all selected") << "#808080" << true << false;
    QTest::newRow("after typing, part selected") << "#80" << false << true;
}

void tst_Paste::editMenuOffersTheToolkitsItems()
{
    // The box's edit menu has the toolkit's standard items, captions, shortcuts and states; only
    // Paste is offered without asking the clipboard (which here has text, so the toolkit offers it
    // too).
    QFETCH(QString, text);
    QFETCH(bool, selectAll);
    QFETCH(bool, typed);
    TForm form;
    auto *box = new TEdit(&form);
    box->SetText(text);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    box->setFocus();
    if (typed) {
        QTest::keyClicks(box, QStringLiteral("80"));
        box->setSelection(1, 2);
    }
    if (selectAll)
        box->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("#123456"));

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    const QStringList shown = itemsOf(menu);
    menu->close();
    // Undo, Redo, Cut, Copy, Paste, Delete and Select All, in three groups.
    QCOMPARE(shown.size(), 9);
    const std::unique_ptr<QMenu> standard(box->createStandardContextMenu());
    QCOMPARE(shown, itemsOf(standard.get()));
}

TAVRIN_TEST_MAIN(tst_Paste)
#include "tst_paste.moc"
