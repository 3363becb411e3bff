// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandPick.h"

#include "PictureMap.h"
#include "PortalPick.h"
#include "StillScreen.h"
#include "X11Connection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// XWayland hears the pointer only over its own windows: elsewhere the pointer it tells its clients
// is where it last left one of them. The compositor gives the pointer to the picture's window once
// it shows it on the screen, a frame or two after the window is mapped, and XWayland then tells the
// window a motion to where the pointer really is. Should it never come (the desktop holding the
// pointer for itself), the loupe shows at the pointer as XWayland last heard it.
constexpr int PointerWaitMs = 500;

// XWayland names its outputs XWAYLAND0, XWAYLAND1...; another X server knows the pointer at once.
bool xwayland()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [](const QScreen *screen) {
        return screen->name().startsWith(QLatin1String("XWAYLAND"));
    });
}

// Whether the X server knows where the pointer is: XWayland keeps the pointer of its clients over
// the root window, whatever the coordinates say, from the moment the compositor's pointer leaves
// its windows (over another program's or the desktop) until it comes onto one of them again.
bool pointerOnXWindow(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem)
        return false;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screens.data->root), nullptr);
    const bool onWindow = reply && reply->same_screen && reply->child != XCB_NONE;
    free(reply);
    return onWindow;
}

// The monitors on the X screen, in its device pixels.
QList<QRect> monitors()
{
    QList<QRect> rects;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        rects.append(
            QRect(logical.topLeft(), (QSizeF(logical.size()) * screen->devicePixelRatio()).toSize()));
    }
    return rects;
}

} // namespace

WaylandColourPick::WaylandColourPick(QObject *parent)
    : LoupePick(parent), screenshot(new PortalScreenshot(this)), fallback(new PortalColourPick(this))
{
    connectParts();
}

WaylandColourPick::WaylandColourPick(const QDBusConnection &bus, QObject *parent)
    : LoupePick(parent), screenshot(new PortalScreenshot(bus, this)),
      fallback(new PortalColourPick(bus, this))
{
    connectParts();
}

// The screenshot's end, and the fallback's, each the pick's.
void WaylandColourPick::connectParts()
{
    pointerWait.setSingleShot(true);
    pointerWait.setInterval(PointerWaitMs);
    connect(&pointerWait, &QTimer::timeout, this, [this] { pointerFound(QCursor::pos()); });
    connect(screenshot, &PortalScreenshot::Finished, this,
            [this](PortalScreenshot::Outcome outcome, ScreenshotProblem, PickFailure failure) {
                screenshotFinished(outcome, failure);
            });
    connect(fallback, &ColourPick::Finished, this,
            [this](Outcome outcome, int red, int green, int blue, PickFailure failure) {
                if (!fallingBack)
                    return;
                fallingBack = false;
                const QRgb colour = qRgb(red, green, blue);
                Finish(outcome, failure, outcome == Outcome::Picked ? &colour : nullptr);
            });
}

WaylandColourPick::~WaylandColourPick()
{
    Cancel();
}

// The windows of the still picture and of the loupe are made while the portal takes the picture,
// which takes it a good while longer: once the picture is there they are only to be shown.
PickFailure WaylandColourPick::Begin(QWidget *pickWindow)
{
    window = pickWindow;
    if (!screenshot->Start(window))
        return PickFailure::PortalFailed;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        still = new StillScreen(screen->virtualGeometry());
        still->winId();
    }
    PrepareLoupe();
    return PickFailure::None;
}

void WaylandColourPick::screenshotFinished(PortalScreenshot::Outcome outcome, PickFailure failure)
{
    if (!Busy())
        return;
    switch (outcome) {
    case PortalScreenshot::Outcome::Taken:
        return show();
    case PortalScreenshot::Outcome::Cancelled:
        return Finish(Outcome::Cancelled);
    case PortalScreenshot::Outcome::FallBack:
        return fallBack();
    case PortalScreenshot::Outcome::Failed:
        return Finish(Outcome::Failed, failure);
    }
}

// The desktop's own picker, with the sample of one pixel that it takes. The program's window answers
// its keys meanwhile, as it does with the desktop's picker; Esc there ends the pick.
void WaylandColourPick::fallBack()
{
    dropStill();
    LetInputGo();
    fallingBack = fallback->Start(window);
    if (!fallingBack)
        Finish(Outcome::Failed, PickFailure::PortalFailed);
}

// The picture over the whole virtual desktop; the loupe over it once the pointer is known and the
// picture's first frame is out, with the pointer and the keyboard grabbed for the picture's window.
// The program's window is active first: the picture's window is never focused, and the keyboard's
// grab needs one of the program's windows to hold the focus.
void WaylandColourPick::show()
{
    std::shared_ptr<ScreenPicture> picture = screenshot->TakePicture();
    connection = X11Connection();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!picture || !connection || !screen)
        return Finish(Outcome::Failed, PickFailure::NoScreen);
    pictureSize = picture->Size();
    const QRect desktop = screen->virtualGeometry();
    const QSize screenSize = screenshot->ScreenSize().isEmpty() ? desktop.size() : screenshot->ScreenSize();
    layout = LayOutPicture(monitors(), screenSize, pictureSize);
    QImage pixels = picture->Pixels(QRect(QPoint(), pictureSize));
    if (pixels.isNull())
        return Finish(Outcome::Failed, PickFailure::NoScreen);
    // Already active, as it is when the pick was asked for in it, it is left as it is: the picture
    // covers it, and asking the X server again costs a round trip to it.
    if (window && !window->isActiveWindow()) {
        window->raise();
        window->activateWindow();
    }
    if (!still)
        still = new StillScreen(desktop);
    still->setGeometry(desktop);
    still->SetPicture(std::move(pixels));
    shownPicture = std::move(picture);
    // The loupe shows once the X server has the picture's first frame and has passed it on to the
    // compositor: one that stacks override-redirect windows in the order their first frames reach
    // it, whatever their order in X (Sway 1.7), would otherwise keep the loupe under the picture.
    // XWayland hands its windows' frames to the compositor before it answers the requests that
    // came after them, so the round trip's answer comes once the picture's frame is on its way.
    connect(still, &StillScreen::FirstFrameDrawn, this, [this, pick = PickNumber()] {
        if (pick != PickNumber() || !connection)
            return;
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        frameOut = true;
        showLoupeWhenReady();
    });
    if (!xwayland() || pointerOnXWindow(connection)) {
        pointer = QCursor::pos();
        still->show();
        return;
    }
    connect(still, &StillScreen::PointerMoved, this, &WaylandColourPick::pointerFound);
    still->show();
    pointerWait.start();
}

// The pointer over the picture is known.
void WaylandColourPick::pointerFound(QPoint point)
{
    pointerWait.stop();
    if (!still)
        return;
    disconnect(still, &StillScreen::PointerMoved, this, &WaylandColourPick::pointerFound);
    pointer = point;
    showLoupeWhenReady();
}

// The loupe shows at the pointer once both the pointer and the picture's first frame are out.
void WaylandColourPick::showLoupeWhenReady()
{
    if (!still || !shownPicture || !frameOut || !pointer)
        return;
    ShowLoupe(std::move(shownPicture), PicturePixel(*pointer, layout), connection, still);
}

void WaylandColourPick::Ended()
{
    pointerWait.stop();
    shownPicture.reset();
    pointer.reset();
    frameOut = false;
    // Nothing follows from a request given up.
    if (screenshot->Busy())
        screenshot->Cancel();
    if (fallingBack) {
        fallingBack = false;
        fallback->Cancel();
    }
    dropStill();
    // Tavrin's own windows stay above the others.
    if (window)
        window->raise();
}

void WaylandColourPick::dropStill()
{
    if (!still)
        return;
    still->hide();
    still->deleteLater();
    still = nullptr;
}

QPoint WaylandColourPick::ScreenPoint(QPoint pixel) const
{
    return ScreenPointOf(pixel, layout);
}

// The arrows move the pick's own crosshair by device pixels of the picture, on the monitors: the
// compositor's pointer stays where it is.
void WaylandColourPick::MoveBy(int dx, int dy)
{
    Loupe *loupe = CurrentLoupe();
    if (!loupe || pictureSize.isEmpty())
        return;
    const QPoint to = MovedPixel(loupe->HotSpot(), QPoint(dx, dy), layout);
    ShowAt(to);
    if (still)
        still->SetMark(ScreenPoint(to));
}

// A motion brings the pixel to be taken back under the pointer; a key takes the crosshair's.
void WaylandColourPick::Follow(const QMouseEvent *event)
{
    if (!event || pictureSize.isEmpty())
        return;
    if (still)
        still->SetMark(std::nullopt);
    ShowAt(PicturePixel(event->globalPosition().toPoint(), layout));
}
