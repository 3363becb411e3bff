// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The picks of an X11 screen on the X server named by DISPLAY (bench/loupe/run starts one per
// screen size and depth): for each of a run of picks, the time from the start of the pick (what
// Ctrl+P calls) to its loupe's first paint on the server; in the last pick, once it holds the
// pointer, the time from a pointer motion to the loupe repainted for it; the process's anonymous
// memory before the first pick, after it and after the last, and its peak resident set. Each pick
// is ended as Esc ends it, and the next starts once its end has been told. Every wait watches for
// what it needs: the loupe's paint, the grab, the end of the pick.
//
// Usage: bench_loupe [MOVES [PICKS [SERVER-PID]]]
//
// Prints "start-to-loupe-ms: T1 T2 ..." (one time a pick), "repaint-ms: MEDIAN P95 MAX MISSED",
// "anonymous-kib: BEFORE AFTER-THE-FIRST AFTER-THE-LAST" and "peak-rss-kib: KIB", which bench/loupe/run
// gathers.
#include <PictureMemory.h>
#include <X11Pick.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// One field of a /proc/self file, in KiB ("Anonymous:", "VmHWM:").
long procKiB(const char *file, const std::string &field)
{
    std::ifstream status(file);
    std::string word;
    while (status >> word) {
        if (word == field) {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

// Notes when a widget has painted (the one `which` names, when set, watched from the application
// on, so that a loupe's first paint is seen however soon it comes): its paint runs inside the
// filter, and the time is taken after.
class PaintClock : public QObject
{
public:
    bool painted = false;
    qint64 paintedAt = 0;
    QElapsedTimer clock;
    std::function<QObject *()> which;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || inside || (which && watched != which()))
            return false;
        inside = true;
        watched->event(event);
        inside = false;
        paintedAt = clock.nsecsElapsed();
        painted = true;
        return true;
    }

private:
    bool inside = false;
};

// Runs the event loop in short turns until the condition holds, or gives false once the time is
// up. The condition is tested before the clock, so one that already holds succeeds without
// handling any event.
bool waitFor(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Every request sent so far has been handled by the server: the loupe's pixels are on the screen.
void sync(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

double at(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program does.
    HoldPictureMemoryApart();
    QApplication application(argc, argv);
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        std::fprintf(stderr, "bench_loupe: needs an X11 display\n");
        return 1;
    }
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const int moves = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    const int picks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const std::string server = argc > 3 ? "/proc/" + std::string(argv[3]) + "/status" : std::string();
    const auto serverKiB = [&] {
        sync(connection);
        return server.empty() ? -1 : procKiB(server.c_str(), "VmRSS:");
    };

    // A window of text up first, as the program's is when Ctrl+P comes: the toolkit's fonts and
    // caches are in place before the first pick, and the memory before it counts them.
    QLabel window(QStringLiteral("#123456 Tavrin"));
    window.move(0, 0);
    window.show();
    PaintClock windowPaints;
    window.installEventFilter(&windowPaints);
    waitFor([&] { return windowPaints.painted; }, 5000);
    window.removeEventFilter(&windowPaints);

    X11ColourPick pick;
    int finished = 0;
    QObject::connect(&pick, &ColourPick::Finished, [&finished] { ++finished; });
    QCoreApplication::processEvents();
    const long before = procKiB("/proc/self/smaps_rollup", "Anonymous:");
    long afterFirst = before;
    const long serverBefore = serverKiB();
    long serverDuring = -1;
    std::vector<double> starts;
    std::vector<double> latencies;
    int missed = 0;
    PaintClock paints;
    paints.which = [&pick]() -> QObject * { return pick.CurrentLoupe(); };
    application.installEventFilter(&paints);
    paints.clock.start();
    for (int round = 1; round <= picks; ++round) {
        paints.painted = false;
        const qint64 startedAt = paints.clock.nsecsElapsed();
        // What Ctrl+P calls; the pick sets up on the next turn of the event loop and shows its
        // loupe once it has the still picture.
        if (!pick.Start(nullptr)) {
            std::fprintf(stderr, "bench_loupe: pick %d did not start\n", round);
            return 1;
        }
        if (!waitFor([&] { return paints.painted || !pick.Busy(); }, 5000) || !pick.Busy()) {
            std::fprintf(stderr, "bench_loupe: the loupe of pick %d did not paint%s\n", round,
                         pick.Busy() ? "" : " (the pick ended)");
            return 1;
        }
        sync(connection);
        starts.push_back(double(paints.clock.nsecsElapsed() - startedAt) / 1e6);

        if (round == picks) {
            // The motions reach the loupe once the pick holds the pointer.
            Loupe *loupe = pick.CurrentLoupe();
            if (!waitFor([&] { return !pick.Busy() || QWidget::mouseGrabber() == loupe; }, 5000) ||
                !pick.Busy()) {
                std::fprintf(stderr, "bench_loupe: pick %d did not hold the pointer\n", round);
                return 1;
            }
            serverDuring = serverKiB();
            std::mt19937 random(26);
            std::uniform_int_distribution<int> x(0, screen.width() - 1), y(0, screen.height() - 1);
            for (int i = 0; i < moves; ++i) {
                paints.painted = false;
                const qint64 movedAt = paints.clock.nsecsElapsed();
                xcb_warp_pointer(connection, XCB_WINDOW_NONE, root, 0, 0, 0, 0, std::int16_t(x(random)),
                                 std::int16_t(y(random)));
                xcb_flush(connection);
                if (!waitFor([&] { return paints.painted; }, 1000)) {
                    ++missed;
                    continue;
                }
                latencies.push_back(double(paints.paintedAt - movedAt) / 1e6);
            }
        }

        // Ended as Esc ends it. Its end is told on a later turn of the event loop; the memory it
        // held has been given back by then.
        pick.Cancel();
        if (!waitFor([&] { return finished == round; }, 5000)) {
            std::fprintf(stderr, "bench_loupe: pick %d did not end\n", round);
            return 1;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (round == 1)
            afterFirst = procKiB("/proc/self/smaps_rollup", "Anonymous:");
    }
    const long after = procKiB("/proc/self/smaps_rollup", "Anonymous:");
    const long serverAfter = serverKiB();

    std::printf("start-to-loupe-ms:");
    for (double time : starts)
        std::printf(" %.2f", time);
    std::printf("\nrepaint-ms: %.2f %.2f %.2f %d\n", at(latencies, 0.5), at(latencies, 0.95),
                latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()), missed);
    std::printf("anonymous-kib: %ld %ld %ld\n", before, afterFirst, after);
    std::printf("peak-rss-kib: %ld\n", procKiB("/proc/self/status", "VmHWM:"));
    if (!server.empty())
        std::printf("server-rss-kib: %ld %ld %ld\n", serverBefore, serverDuring, serverAfter);
    return missed == 0 ? 0 : 1;
}
