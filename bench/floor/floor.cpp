// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for start-up time, memory and idle CPU: the least a Qt Widgets program of Tavrin's
// shape can cost. One fixed-size, stay-on-top window of 267 by 171 pixels with the same kinds and
// numbers of controls at about the same places, a pop-up menu of 13 items, and a hidden second
// window with a read-only text box and a 32 by 32 picture. Nothing else: no timer, no
// translations, no fonts of its own, no window icon, no event handling. Idle, it is asleep.
// Run: build-bench/bench/tavrin_floor (bench/startup measures it beside Tavrin).
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    window.setFixedSize(267, 171);

    auto *panel = new QFrame(&window);
    panel->setGeometry(0, 0, 267, 171);

    const struct
    {
        const char *caption;
        int top;
        int width;
        int height;
    } labels[] = {
        {"&Red:", 14, 77, 25}, {"&Green:", 38, 77, 25}, {"&Blue:", 62, 77, 25}, {"&HTML code:", 100, 81, 21}};
    for (const auto &label : labels)
        (new QLabel(QString::fromLatin1(label.caption), panel))
            ->setGeometry(10, label.top, label.width, label.height);

    for (int top : {10, 34, 59})
        (new QLineEdit(QStringLiteral("128"), panel))->setGeometry(224, top, 37, 21);
    (new QLineEdit(QStringLiteral("#808080"), panel))->setGeometry(92, 97, 57, 21);

    for (int top : {13, 37, 61}) {
        auto *slider = new QSlider(Qt::Horizontal, panel);
        slider->setGeometry(70, top, 147, 20);
        slider->setRange(0, 255);
        slider->setTickInterval(16);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setValue(128);
    }

    (new QPushButton(QStringLiteral("&Copy <FONT>"), panel))->setGeometry(153, 97, 108, 21);
    auto *close = new QPushButton(QStringLiteral("Close"), panel);
    close->setGeometry(92, 139, 65, 25);
    // The focus starts on a push button, as in Tavrin: no text cursor blinks while idle.
    close->setFocus();

    auto *frame = new QFrame(panel);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setGeometry(10, 133, 55, 32);
    (new QWidget(frame))->setGeometry(1, 1, 54, 31);

    auto *menu = new QMenu(&window);
    for (const char *caption :
         {"B&lack", "&Red", "&Green", "&Blue", "&Cyan", "&Magenta", "&Yellow", "&White"})
        menu->addAction(QString::fromLatin1(caption));
    menu->addSeparator();
    menu->addAction(QStringLiteral("&English"));
    menu->addAction(QStringLiteral("&Finnish"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Help"));

    auto *dropdown = new QPushButton(panel);
    dropdown->setGeometry(236, 140, 25, 24);
    dropdown->setMenu(menu);

    QWidget second;
    second.setWindowTitle(QStringLiteral("Floor Help"));
    second.setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    second.resize(277, 170);
    auto *picture = new QLabel(&second);
    picture->setGeometry(4, 44, 32, 32);
    picture->setPixmap(QPixmap(QStringLiteral(":/icons/tavrin-32.png")));
    auto *text = new QTextEdit(&second);
    text->setGeometry(48, 0, 229, 170);
    text->setReadOnly(true);
    text->setPlainText(QStringLiteral("A short text in the hidden window."));

    window.show();
    return application.exec();
}
