// What watching the application's events for a tap of Alt costs each event: the same events delivered
// with no ribbon window, then with one (whose watcher sees every event of the process), side by side.
//   cmake --build <build> --target bench_alt_tap && <build>/bench/bench_alt_tap

#include "ribbonbar/SARibbonMainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimerEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Counts what it gets, so the delivery is not optimised away.
class Receiver : public QObject
{
public:
    bool event(QEvent* e) override
    {
        ++count;
        return QObject::event(e);
    }
    long count = 0;
};

// Nanoseconds per event, the median of rounds of a timer event and a user event each.
double perEvent(Receiver& receiver, int events)
{
    std::vector<double> rounds;
    for (int round = 0; round < 7; ++round) {
        QTimerEvent timer(1);
        QEvent user(QEvent::User);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < events / 2; ++i) {
            QCoreApplication::sendEvent(&receiver, &timer);
            QCoreApplication::sendEvent(&receiver, &user);
        }
        rounds.push_back(double(clock.nsecsElapsed()) / events);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    Receiver receiver;
    const int events = 2000000;
    perEvent(receiver, events / 10); // warm up

    const double without = perEvent(receiver, events);
    double with = 0;
    {
        SARibbonMainWindow window; // installs the watcher
        window.show();
        with = perEvent(receiver, events);
    }
    const double after = perEvent(receiver, events);
    std::printf("events delivered: %d per run, median of 7\n", events);
    std::printf("no ribbon window:    %.1f ns/event\n", without);
    std::printf("ribbon window shown: %.1f ns/event (+%.1f)\n", with, with - without);
    std::printf("window gone again:   %.1f ns/event\n", after);
    return receiver.count > 0 ? 0 : 1;
}
