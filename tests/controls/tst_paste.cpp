// SPDX-License-Identifier: GPL-3.0-or-later
// Pasting into a text box, by every way the box offers: a clipboard that brings text replaces the
// selection; one that brings no text leaves the box as it was.
#include "TestMain.h"

#include <Controls.h>
#include <Form.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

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

} // namespace

class tst_Paste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pasteOverSelection_data();
    void pasteOverSelection();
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

TAVRIN_TEST_MAIN(tst_Paste)
#include "tst_paste.moc"
