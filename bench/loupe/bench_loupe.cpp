// SPDX-FileCopyrightText: 2026 The Tavrin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The loupe of an X11 pick on the X server named by DISPLAY (bench/loupe starts one per screen
// size): the time from a pointer motion to the loupe repainted for it, while two threads keep both
// cores busy, and the memory a pick holds and gives back.
#include <X11Pick.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

namespace {

// The resident set of the process, in KiB.
long residentKiB()
{
    // The file is read word by word, so the number taken is whatever follows the "VmRSS:" label.
    // Without that label, or without the file, the result is -1.
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

// Notes when the loupe has painted: its paint runs inside the filter, and the time is taken after.
class PaintClock : public QObject
{
public:
    bool painted = false;
    qint64 paintedAt = 0;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // While the loupe paints from within this filter, inside lets any nested paint event
        // through untouched, so the time is taken once, for the outer paint.
        if (event->type() != QEvent::Paint || inside)
            return false;
        inside = true;
        watched->event(event);
        inside = false;
        paintedAt = clock.nsecsElapsed();
        painted = true;
        // The loupe has already handled the event above; returning true keeps the toolkit from
        // delivering it again and painting twice.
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        std::fprintf(stderr, "bench_loupe: needs an X11 display\n");
        return 1;
    }
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // A count below 10, or an argument that is no number (atoi gives 0), becomes 10 moves.
    const int moves = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;

    X11ColourPick pick;
    const long before = residentKiB();
    pick.Start(nullptr);
    if (!pick.Busy() || !pick.CurrentLoupe()) {
        std::fprintf(stderr, "bench_loupe: the pick did not start\n");
        return 1;
    }
    PaintClock paints;
    // The clock has to run before the filter is installed, since the filter reads it; the moves
    // below read the same clock, so the two times can be subtracted.
    paints.clock.start();
    pick.CurrentLoupe()->installEventFilter(&paints);
    // The first paint is awaited so that the memory held includes what painting the loupe takes.
    waitFor([&] { return paints.painted; }, 5000);
    const long holding = residentKiB();

    // Both cores busy while the pointer moves.
    std::atomic<bool> stop = false;
    std::vector<std::thread> busy;
    for (int i = 0; i < 2; ++i)
        busy.emplace_back([&stop] {
            // Being volatile, the counter must really be read and written, so the compiler cannot
            // reduce the loop's work to nothing.
            volatile unsigned long spin = 0;
            while (!stop.load(std::memory_order_relaxed))
                spin = spin + 1;
        });

    // The fixed seed repeats the same sequence of positions on each run of the same build and
    // screen size.
    std::mt19937 random(26);
    std::uniform_int_distribution<int> x(0, screen.width() - 1), y(0, screen.height() - 1);
    std::vector<double> latencies;
    int missed = 0;
    for (int i = 0; i < moves; ++i) {
        // The flag is cleared and the time taken before the request goes out, so the latency
        // includes the way to the X server and back.
        paints.painted = false;
        const qint64 movedAt = paints.clock.nsecsElapsed();
        xcb_warp_pointer(connection, XCB_WINDOW_NONE, root, 0, 0, 0, 0, std::int16_t(x(random)),
                         std::int16_t(y(random)));
        // xcb keeps requests in a buffer; unflushed, the motion could wait there while the time
        // runs out.
        xcb_flush(connection);
        if (!waitFor([&] { return paints.painted; }, 1000)) {
            ++missed;
            continue;
        }
        latencies.push_back(double(paints.paintedAt - movedAt) / 1e6);
    }
    // The threads leave their loops only on this flag, so it must be set before they are joined.
    stop = true;
    for (std::thread &thread : busy)
        thread.join();

    pick.Cancel();
    waitFor([&] { return !pick.CurrentLoupe(); }, 1000);
    // Objects given to deleteLater can stay queued when processEvents is called outside a running
    // event loop, so their deletion is asked for by type before the memory is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const long after = residentKiB();

    std::sort(latencies.begin(), latencies.end());
    // The sorted time at a share of the list, held to the last index: of 300 times, 0.5 takes
    // index 150; of 10, 0.95 takes index 9, the slowest.
    const auto at = [&](double share) {
        return latencies.empty()
                   ? 0.0
                   : latencies[std::min(latencies.size() - 1, size_t(share * latencies.size()))];
    };
    std::printf("%dx%d: motion to repainted loupe over %zu moves (%d missed), both cores busy: "
                "median %.2f ms, p95 %.2f ms, max %.2f ms (target p95 < 16.7 ms)\n",
                screen.width(), screen.height(), latencies.size(), missed, at(0.5), at(0.95),
                latencies.empty() ? 0.0 : latencies.back());
    std::printf("%dx%d: memory: %.1f MiB before the pick, %.1f MiB held during it (+%.1f MiB), %.1f MiB "
                "after it (%.1f MiB given back)\n",
                screen.width(), screen.height(), before / 1024.0, holding / 1024.0,
                (holding - before) / 1024.0, after / 1024.0, (holding - after) / 1024.0);
    return missed == 0 ? 0 : 1;
}
