// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin_announcer TEXT...: a window titled "Announcer" with a focused text box, which keeps the
// focus throughout. Each announcement speaks the next text of the command line:
// - F3 in the window announces from the window;
// - F2 shows a tool window of the shape of a loupe (override-redirect, taking no focus) that grabs
//   the keyboard and the pointer, and prints "grabbed" once it has both; in it, Right announces
//   from the main window, Left from the tool window itself, Up the next three texts at once, and
//   Esc lets go, hides the tool window and announces from the main window.
#include "Announcement.h"
#include "Application.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

namespace {

QStringList texts;

QString nextText()
{
    return texts.isEmpty() ? QStringLiteral("no more texts") : texts.takeFirst();
}

class Loupe : public QWidget
{
public:
    explicit Loupe(QWidget *owner)
        : QWidget(nullptr, Qt::ToolTip | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
          owner(owner)
    {
        resize(120, 120);
    }

    void Start()
    {
        move(40, 40);
        show();
        TryGrab();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Right:
            Announce(owner, nextText());
            break;
        case Qt::Key_Left:
            Announce(this, nextText());
            break;
        case Qt::Key_Up:
            for (int i = 0; i < 3; ++i)
                Announce(owner, nextText());
            break;
        case Qt::Key_Escape:
            windowHandle()->setKeyboardGrabEnabled(false);
            windowHandle()->setMouseGrabEnabled(false);
            hide();
            Announce(owner, nextText());
            break;
        default:
            break;
        }
    }

private:
    // Until the window is mapped the X server refuses the grabs: tried again shortly after.
    void TryGrab(int attempt = 0)
    {
        QWindow *window = windowHandle();
        const bool exposed = window && window->isExposed();
        const bool keyboard = exposed && window->setKeyboardGrabEnabled(true);
        const bool mouse = keyboard && window->setMouseGrabEnabled(true);
        if (mouse) {
            std::printf("grabbed\n");
            std::fflush(stdout);
            return;
        }
        if (attempt % 50 == 0)
            std::fprintf(stderr, "not grabbed yet (attempt %d): exposed %d, keyboard %d\n", attempt, exposed,
                         keyboard);
        QTimer::singleShot(20, this, [this, attempt] { TryGrab(attempt + 1); });
    }

    QWidget *owner;
};

} // namespace

int main(int argc, char **argv)
{
    // The program's application object, with what it tells assistive technology.
    TApplication app(argc, argv);
    texts = app.arguments().mid(1);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Announcer"));
    auto *box = new QLineEdit(QStringLiteral("text"), &window);
    box->setAccessibleName(QStringLiteral("Code"));
    (new QVBoxLayout(&window))->addWidget(box);
    Loupe loupe(&window);
    QObject::connect(new QShortcut(Qt::Key_F2, &window), &QShortcut::activated, &loupe,
                     [&loupe] { loupe.Start(); });
    QObject::connect(new QShortcut(Qt::Key_F3, &window), &QShortcut::activated, &window,
                     [&window] { Announce(&window, nextText()); });
    window.show();
    return app.exec();
}
