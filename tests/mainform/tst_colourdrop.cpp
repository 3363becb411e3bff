// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Colours dropped onto the main window: what it takes and what it refuses, and that a taken colour
// reaches every control and the swatch's accessible name as a preset's does.
#include "TestMain.h"

#include <ColourDrag.h>
#include <HelpForm.h>
#include <MainForm.h>

#include <QAccessible>
#include <QDropEvent>
#include <QHash>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <QtEndian>

#include <algorithm>
#include <memory>

namespace {

// Eight bytes of four 16-bit channels in the machine's order, as a GTK program sends a colour.
QByteArray channels(quint16 red, quint16 green, quint16 blue, quint16 opacity)
{
    QByteArray bytes(8, '\0');
    const quint16 values[4] = {red, green, blue, opacity};
    for (int i = 0; i < 4; ++i)
        qToUnaligned(values[i], bytes.data() + 2 * i);
    return bytes;
}

// What a drag carries, as a row of the table gives it: a null value is left out.
struct Offer
{
    QVariant colour;      // setColorData
    QByteArray colourRaw; // setData("application/x-color")
    QString text;         // setText
    QList<QUrl> urls;     // setUrls
    bool image = false;   // setImageData
};

// Drag data that counts how often each of its types is read, as a drag from another program costs a
// request to that program for every read.
class CountingMimeData : public QMimeData
{
public:
    int Reads(const QString &format) const { return reads.value(format); }
    int MostReads() const
    {
        int most = 0;
        for (const int count : reads)
            most = std::max(most, count);
        return most;
    }

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        ++reads[format];
        return QMimeData::retrieveData(format, type);
    }

private:
    mutable QHash<QString, int> reads;
};

std::unique_ptr<CountingMimeData> mimeFor(const Offer &offer)
{
    auto data = std::make_unique<CountingMimeData>();
    if (!offer.colourRaw.isNull())
        data->setData(QStringLiteral("application/x-color"), offer.colourRaw);
    if (offer.colour.isValid())
        data->setColorData(offer.colour);
    if (!offer.text.isNull())
        data->setText(offer.text);
    if (!offer.urls.isEmpty())
        data->setUrls(offer.urls);
    if (offer.image) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
    }
    return data;
}

QString spoken(QObject *object)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    return interface ? interface->text(QAccessible::Name) : QString();
}

} // namespace

Q_DECLARE_METATYPE(Offer)

class tst_ColourDrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void qtReadsItsColourAsItsName();
    void drop_data();
    void drop();
    void dropsFindTheirTarget_data();
    void dropsFindTheirTarget();
    void aRefusedDragLeavesNothingBehind();
    void aDragAcrossATextBoxIsReadOnce_data();
    void aDragAcrossATextBoxIsReadOnce();

private:
    std::unique_ptr<TMainForm1> form;
};

void tst_ColourDrop::init()
{
    form = std::make_unique<TMainForm1>(0x0409);
    MainForm1 = form.get();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void tst_ColourDrop::cleanup()
{
    form.reset();
}

// The window relies on this: a colour set as a colour reads as bytes as its name, which is how it
// tells Qt's own colour apart from bytes of another length.
void tst_ColourDrop::qtReadsItsColourAsItsName()
{
    QMimeData data;
    data.setColorData(QColor(0x12, 0xAB, 0x9F));
    QCOMPARE(data.data(QStringLiteral("application/x-color")), QByteArray("#12ab9f"));
    data.setColorData(QColor(0x12, 0xAB, 0x9F, 0x80));
    QCOMPARE(data.data(QStringLiteral("application/x-color")), QByteArray("#8012ab9f"));
}

void tst_ColourDrop::drop_data()
{
    QTest::addColumn<Offer>("offer");
    QTest::addColumn<Qt::DropActions>("actions");
    QTest::addColumn<QString>("taken"); // the code the window then shows, or null when refused

    const Qt::DropActions copy = Qt::CopyAction;
    const auto colour = [](const QColor &c) { return Offer{QVariant(c), {}, {}, {}, false}; };
    const auto raw = [](const QByteArray &bytes) { return Offer{{}, bytes, {}, {}, false}; };
    const auto text = [](const QString &t) { return Offer{{}, {}, t, {}, false}; };

    QTest::newRow("Qt's colour") << colour(QColor(0x12, 0xAB, 0x9F)) << copy << "#12AB9F";
    QTest::newRow("Qt's colour, black") << colour(QColor(0, 0, 0)) << copy << "#000000";
    QTest::newRow("Qt's colour, half opaque: its components")
        << colour(QColor(255, 0, 0, 128)) << copy << "#FF0000";
    QTest::newRow("eight bytes, as GTK sends")
        << raw(channels(0x1212, 0x3434, 0x5656, 0xFFFF)) << copy << "#123456";
    QTest::newRow("eight bytes, truncated by the sender")
        << raw(channels(0x807F, 0xFFFE, 0x0000, 0xFFFF)) << copy << "#80FF00";
    QTest::newRow("six bytes") << raw(channels(0xFFFF, 0, 0, 0xFFFF).left(6)) << copy << QString();
    QTest::newRow("a colour name as the colour") << raw("red") << copy << QString();
    QTest::newRow("a short code as the colour") << raw("#F00") << copy << QString();
    QTest::newRow("an empty colour") << raw(QByteArray("")) << copy << QString();
    QTest::newRow("a code as the colour") << raw("#123456") << copy << QString();
    QTest::newRow("a code with opacity as the colour") << raw("#ff123456") << copy << QString();
    QTest::newRow("a code and a NUL: eight bytes, read as four channels")
        << raw(QByteArray("#123456", 8)) << copy
        << QString(FormatHTMLCode(*ColourFromXColor(QByteArray("#123456", 8))));

    QTest::newRow("a code") << text("#00FF00") << copy << "#00FF00";
    QTest::newRow("a code in lower case") << text("#a0b0c0") << copy << "#A0B0C0";
    QTest::newRow("a code with white space around") << text("  #0000ff \n") << copy << "#0000FF";
    QTest::newRow("an invalid code") << text("#GG0000") << copy << QString();
    QTest::newRow("a code without its hash") << text("00FF00") << copy << QString();
    QTest::newRow("a code with a space inside") << text("#00 FF00") << copy << QString();
    QTest::newRow("a colour name") << text("red") << copy << QString();
    QTest::newRow("the copied fragment") << text("<FONT COLOR=#00FF00> </FONT>") << copy << QString();
    QTest::newRow("empty text") << text(QString("")) << copy << QString();
    QTest::newRow("a very long text") << text(QString(100000, u'#')) << copy << QString();

    QTest::newRow("a file") << Offer{{}, {}, {}, {QUrl::fromLocalFile("/tmp/x")}, false} << copy << QString();
    QTest::newRow("an image") << Offer{{}, {}, {}, {}, true} << copy << QString();
    QTest::newRow("nothing") << Offer{} << copy << QString();

    QTest::newRow("a bad colour with a code beside it")
        << Offer{{}, QByteArray("garbage"), "#00FF00", {}, false} << copy << "#00FF00";
    QTest::newRow("a colour with other text beside it")
        << Offer{QVariant(QColor(1, 2, 3)), {}, "hello", {}, false} << copy << "#010203";
    QTest::newRow("a colour offered only to move")
        << colour(QColor(1, 2, 3)) << Qt::DropActions(Qt::MoveAction) << QString();
    QTest::newRow("a code offered to copy or move")
        << text("#00FF00") << Qt::DropActions(Qt::CopyAction | Qt::MoveAction) << "#00FF00";
    QTest::newRow("a colour offered to copy or move")
        << colour(QColor(1, 2, 3)) << Qt::DropActions(Qt::CopyAction | Qt::MoveAction) << "#010203";
    QTest::newRow("eight bytes offered to copy, move or link")
        << raw(channels(0x1212, 0x3434, 0x5656, 0xFFFF))
        << Qt::DropActions(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) << "#123456";
}

// A source that can move proposes a move, as a file manager's does without a modifier: a drop that
// moved the colour away would take it from its source.
Qt::DropAction proposedBy(Qt::DropActions actions)
{
    return actions & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction;
}

// The drag enters over the swatch, moves to the window's background and drops there; every step
// gets the same answer, always a copy, and only a taken drop changes anything. Each of the drag's
// types is read at most once, however often it moves. The events go to the window, as the platform
// sends them, which hands them to its widgets.
void tst_ColourDrop::drop()
{
    QFETCH(Offer, offer);
    QFETCH(Qt::DropActions, actions);
    QFETCH(QString, taken);
    const std::unique_ptr<CountingMimeData> data = mimeFor(offer);
    const QPoint swatch = form->Shape->mapTo(form.get(), form->Shape->rect().center());
    const QPoint background(190, 150);
    QCOMPARE(form->childAt(background), form->Panel1);

    const QString before = form->EditHTML->Text();
    QCOMPARE(before, QStringLiteral("#808080"));
    const bool take = !taken.isNull();
    const Qt::DropAction answer = take ? Qt::CopyAction : Qt::IgnoreAction;

    QDragEnterEvent enter(swatch, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(proposedBy(actions));
    QApplication::sendEvent(form->windowHandle(), &enter);
    QCOMPARE(enter.isAccepted(), take);
    if (take)
        QCOMPARE(enter.dropAction(), answer);

    for (int step = 0; step < 5; ++step) {
        QDragMoveEvent move(background + QPoint(step, 0), actions, data.get(), Qt::LeftButton,
                            Qt::NoModifier);
        move.setDropAction(proposedBy(actions));
        QApplication::sendEvent(form->windowHandle(), &move);
        QCOMPARE(move.isAccepted(), take);
        if (take)
            QCOMPARE(move.dropAction(), answer);
    }
    // Nothing is set while the colour is only dragged over the window.
    QCOMPARE(form->EditHTML->Text(), before);

    QDropEvent drop(background, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(proposedBy(actions));
    QApplication::sendEvent(form->windowHandle(), &drop);
    QCOMPARE(drop.isAccepted(), take);
    if (take)
        QCOMPARE(drop.dropAction(), answer);
    QVERIFY2(data->MostReads() <= 1,
             qPrintable(QStringLiteral("a type read %1 times").arg(data->MostReads())));

    const QString code = take ? taken : before;
    QCOMPARE(form->EditHTML->Text(), code);
    const ParsedCode parsed = ParseHTMLCode(code);
    QCOMPARE(form->EditR->Text(), QString::number(parsed.red));
    QCOMPARE(form->EditG->Text(), QString::number(parsed.green));
    QCOMPARE(form->EditB->Text(), QString::number(parsed.blue));
    QCOMPARE(form->TrackBarR->Position(), parsed.red);
    QCOMPARE(form->TrackBarG->Position(), parsed.green);
    QCOMPARE(form->TrackBarB->Position(), parsed.blue);
    QCOMPARE(form->Shape->BrushColour(), QColor(parsed.red, parsed.green, parsed.blue));
    QCOMPARE(spoken(form->Shape), code);
    QVERIFY2(spoken(form->Panel2).endsWith(QStringLiteral(", ") + code), qPrintable(spoken(form->Panel2)));
    QCOMPARE(form->EditHTML->FontColour(), QApplication::palette(form->EditHTML).color(QPalette::Text));
}

void tst_ColourDrop::dropsFindTheirTarget_data()
{
    QTest::addColumn<QString>("under");
    QTest::addColumn<QString>("target");

    QTest::newRow("swatch") << "Shape"
                            << "MainForm1";
    QTest::newRow("background") << "Panel1"
                                << "MainForm1";
    QTest::newRow("a label") << "LabelR"
                             << "MainForm1";
    QTest::newRow("red box") << "EditR"
                             << "EditR";
    QTest::newRow("green box") << "EditG"
                               << "EditG";
    QTest::newRow("blue box") << "EditB"
                              << "EditB";
    QTest::newRow("code box") << "EditHTML"
                              << "EditHTML";
}

// Qt gives a drag to the nearest widget, from the one under the pointer outwards, that takes drops:
// the text boxes keep their own, everything else leads to the window.
void tst_ColourDrop::dropsFindTheirTarget()
{
    QFETCH(QString, under);
    QFETCH(QString, target);
    QWidget *widget = form->findChild<QWidget *>(under);
    QVERIFY(widget);
    while (!widget->acceptDrops() && !widget->isWindow())
        widget = widget->parentWidget();
    QVERIFY(widget->acceptDrops());
    QCOMPARE(widget->objectName(), target);
}

// The platform hands every drag from another program over in one data object of its own, whatever
// the drag: a drag that was refused, or that left the window, leaves no answer behind for the next.
void tst_ColourDrop::aRefusedDragLeavesNothingBehind()
{
    CountingMimeData data;
    QWindow *window = form->windowHandle();
    const QPoint background(190, 150);
    const auto enterAndMove = [&] {
        QDragEnterEvent enter(background, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDragMoveEvent move(background, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        return enter.isAccepted() && move.isAccepted();
    };
    const auto leave = [&] {
        QDragLeaveEvent leaving;
        QApplication::sendEvent(window, &leaving);
    };

    data.setText(QStringLiteral("not a colour"));
    QVERIFY(!enterAndMove());
    leave();
    data.setText(QStringLiteral("#102030"));
    QVERIFY(enterAndMove());
    leave();
    QCOMPARE(form->EditHTML->Text(), QStringLiteral("#808080"));
    // A source that stops answering: its drag brings nothing.
    data.clear();
    data.setData(QStringLiteral("text/plain"), QByteArray());
    QVERIFY(!enterAndMove());
    leave();
    data.setText(QStringLiteral("#A0B0C0"));
    QVERIFY(enterAndMove());
    QDropEvent drop(background, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(form->EditHTML->Text(), QStringLiteral("#A0B0C0"));
}

// A drag on its way over the window crosses the text boxes, which the window's widgets hear as a
// leave and an enter each time: the drag is the same, and its data is not read again.
void tst_ColourDrop::aDragAcrossATextBoxIsReadOnce_data()
{
    QTest::addColumn<bool>("textToo"); // whether the drag offers text, which the boxes take

    QTest::newRow("a colour, which the boxes refuse") << false;
    QTest::newRow("a colour and its code, which the boxes take") << true;
}

void tst_ColourDrop::aDragAcrossATextBoxIsReadOnce()
{
    QFETCH(bool, textToo);
    CountingMimeData data;
    data.setColorData(QColor(0x10, 0x20, 0x30));
    if (textToo)
        data.setText(QStringLiteral("#102030"));
    QWindow *window = form->windowHandle();
    const QPoint background(190, 150);
    const QPoint codeBox = form->EditHTML->mapTo(form.get(), form->EditHTML->rect().center());
    const QPoint redBox = form->EditR->mapTo(form.get(), form->EditR->rect().center());
    QCOMPARE(form->childAt(codeBox), form->EditHTML);

    QDragEnterEvent enter(background, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    for (const QPoint &at : {codeBox, background, redBox, background}) {
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QCoreApplication::processEvents();
    }
    QDropEvent drop(background, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(form->EditHTML->Text(), QStringLiteral("#102030"));
    QCOMPARE(data.Reads(QStringLiteral("application/x-color")), 1);
}

TAVRIN_TEST_MAIN(tst_ColourDrop)
#include "tst_colourdrop.moc"
