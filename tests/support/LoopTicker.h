#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace nerio_test {

// A short timer of this thread: how often it fired and the longest time between two of its ticks,
// that is how long the event loop stood still.
class LoopTicker
{
public:
    LoopTicker()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.elapsed() - m_last);
            m_last = m_clock.elapsed();
            ++m_ticks;
        });
        m_timer.start(10);
    }
    int ticks() const { return m_ticks; }
    qint64 longestGap() const { return std::max(m_longest, m_clock.elapsed() - m_last); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

} // namespace nerio_test
