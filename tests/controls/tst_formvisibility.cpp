// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A form is shown and hidden as a plain window is: the same steps on a plain QWidget window and on
// a TForm give the same visibility and the same show and hide events, step by step. The toolkit
// tells screen readers of a window's showing and hiding as it sends these events, so they are what
// a screen reader hears (the offscreen platform has no accessibility bridge to listen to). The one
// intended difference, a show held while an X11 window manager is still withdrawing the window,
// needs a window manager and is checked end to end, on the accessibility bus too
// (test_help_window.sh, test_accessibility.sh).
#include "TestMain.h"

#include <Form.h>

#include <QSignalSpy>

namespace {

enum Step
{
    Show,
    Hide,
    Close,
    SetVisibleTrue,
    SetVisibleFalse,
    ShowMinimized
};

// What a user, the program or a screen reader can tell of a window after a step.
struct Seen
{
    bool visible = false;
    bool hidden = false;
    int showEvents = 0;
    int hideEvents = 0;
    bool operator==(const Seen &) const = default;
};

QHash<QObject *, Seen> *seenByWindow = nullptr;

class EventCounter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++(*seenByWindow)[watched].showEvents;
        else if (event->type() == QEvent::Hide)
            ++(*seenByWindow)[watched].hideEvents;
        return false;
    }
};

void play(QWidget *window, Step step)
{
    switch (step) {
    case Show:
        window->show();
        break;
    case Hide:
        window->hide();
        break;
    case Close:
        window->close();
        break;
    case SetVisibleTrue:
        window->setVisible(true);
        break;
    case SetVisibleFalse:
        window->setVisible(false);
        break;
    case ShowMinimized:
        window->showMinimized();
        break;
    }
}

} // namespace

class tst_FormVisibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsAPlainWindow_data();
    void sameAsAPlainWindow();
};

void tst_FormVisibility::sameAsAPlainWindow_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("show, hide, show") << QList<int>{Show, Hide, Show};
    QTest::newRow("shown twice, hidden twice") << QList<int>{Show, Show, Hide, Hide, Show};
    QTest::newRow("closed, then shown again") << QList<int>{Show, Close, Show, Close};
    QTest::newRow("setVisible back and forth")
        << QList<int>{SetVisibleTrue, SetVisibleFalse, SetVisibleTrue, SetVisibleTrue, SetVisibleFalse};
    QTest::newRow("hidden before it was ever shown") << QList<int>{Hide, SetVisibleFalse, Show};
    QTest::newRow("minimised, hidden, shown") << QList<int>{ShowMinimized, Hide, Show, Hide};
}

void tst_FormVisibility::sameAsAPlainWindow()
{
    QFETCH(QList<int>, steps);
    QHash<QObject *, Seen> seen;
    seenByWindow = &seen;
    QWidget plain;
    TForm form;
    EventCounter counter;
    for (QWidget *window : {&plain, static_cast<QWidget *>(&form)}) {
        window->resize(120, 80);
        window->installEventFilter(&counter);
        seen.insert(window, Seen());
    }
    QSignalSpy visibleChanges(&form, &TForm::VisibleChanged);
    int plainVisibilityChanges = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const bool plainWasVisible = plain.isVisible();
        play(&plain, Step(steps[i]));
        play(&form, Step(steps[i]));
        plainVisibilityChanges += plain.isVisible() != plainWasVisible;
        for (QWidget *window : {&plain, static_cast<QWidget *>(&form)}) {
            seen[window].visible = window->isVisible();
            seen[window].hidden = window->isHidden();
        }
        const QByteArray where = "after step " + QByteArray::number(i + 1);
        QVERIFY2(seen[&form] == seen[&plain], where.constData());
        QVERIFY2(form.Visible() == plain.isVisible(), where.constData());
        QVERIFY2(visibleChanges.size() == plainVisibilityChanges, where.constData());
    }
    // The comparison saw something: the plain window was shown.
    QVERIFY(seen[&plain].showEvents > 0);
    seenByWindow = nullptr;
}

TAVRIN_TEST_MAIN(tst_FormVisibility)
#include "tst_formvisibility.moc"
