// The embedded window while a host stalls: how long another host waits for the answer to its request
// and how long the window's event loop stands still, with a host that floods requests asking for a
// reply and never reads, and with one that reads but never answers the viewer's frames; then a burst
// of quick connects; then every place taken by connections that sent one harmless record each and
// went silent, and a new host. Needs a display (run it under Xvfb):
//
//   bench_host_stall [--seconds S] [--requests N] [--connects N] [--idle N]
//
// Each case runs S seconds (default 30). The stalling host introduces itself, so the replies go to it,
// and asks for the top model N times (default 200,000). Meanwhile another host, which does not
// introduce itself, asks for the notes' ids again and again, each time as soon as the last answer
// came: its waits are the "answer" columns. A 10 ms timer on the window's thread measures the longest
// time between two of its ticks. "handled" counts the stalling host's requests the window handled
// within the case. 0 for S, or for the connects, leaves those cases out.
//
// The last case connects N (default 256) connections that each send a record of a type the viewer has
// no class for and then nothing, waits until they have been silent for the introduction timeout, and
// lets a new host introduce itself and ask for the top model, trying again for 10 s while it is
// refused: how long it waited for the reply from its first try, and how many tries were refused.

#include "app/MainWindow.h"
#include "automation/ProcessCommunication.h"
#include "hostchannel/CopyDataChannel.h"
#include "vantor/util/LogHandler.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qint64 InitCommType = 1;
constexpr qint64 TopModelType = 14;
constexpr qint64 AllNotesType = 26;

QByteArray dataFrame(qint64 type, const QByteArray& record, quint32 serial)
{
    QByteArray f;
    QDataStream s(&f, QIODevice::WriteOnly);
    s << quint8(2) << serial << quint64(0) << type << quint32(record.size());
    return f + record;
}

// A record of the viewer's layout: i32 type, u8 handled, u8 needsReply, then the body.
QByteArray record(qint32 type, bool needsReply, const QByteArray& body = QByteArray())
{
    QByteArray r;
    QDataStream s(&r, QIODevice::WriteOnly);
    s << type << quint8(0) << quint8(needsReply ? 1 : 0);
    return r + body;
}

QByteArray initComm(quint64 handle)
{
    QByteArray body;
    QDataStream s(&body, QIODevice::WriteOnly);
    s << handle << quint64(0);
    return dataFrame(InitCommType, record(InitCommType, false, body), 1);
}

int connectTo(const QString& path, bool nonBlocking)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads exactly count bytes unless the deadline (ms on clock) passes first.
bool readExactly(int fd, QByteArray* out, int count, const QElapsedTimer& clock, qint64 deadline)
{
    out->clear();
    while (out->size() < count) {
        const qint64 left = deadline - clock.elapsed();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, int(std::min<qint64>(left, 100))) < 0)
            return false;
        if (!(p.revents & (POLLIN | POLLHUP)))
            continue;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, size_t(std::min<int>(int(sizeof buffer), count - out->size())));
        if (got <= 0)
            return false;
        out->append(buffer, int(got));
    }
    return true;
}

quint64 hello(int fd)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray h;
    return readExactly(fd, &h, 13, clock, 10000) && h.at(0) == 1 ? qFromBigEndian<quint64>(h.constData() + 5) : 0;
}

enum class Stall { None, NeverReads, ReadsNeverAnswers };

struct CaseFigures
{
    std::vector<qint64> answers; // ms each request of the other host waited
    qint64 unanswered = -1;      // ms its last request had waited when the case ended, -1: none
    qint64 longestStall = 0;     // ms between two ticks of the window's timer
    int handled = 0;
};

CaseFigures runCase(const QString& path, Stall stall, int seconds, int requests)
{
    CaseFigures figures;
    // The hosts end by themselves when the case's time is up: a window that is stuck in a wait for
    // the stalling host gets out of it when that host leaves.
    QElapsedTimer caseClock;
    caseClock.start();
    const qint64 caseEnd = qint64(seconds) * 1000;
    std::atomic<bool> flooding{stall == Stall::None};
    auto over = [&] { return caseClock.elapsed() >= caseEnd; };

    std::thread staller;
    if (stall != Stall::None) {
        staller = std::thread([&] {
            const int fd = connectTo(path, false);
            const quint64 handle = fd >= 0 ? hello(fd) : 0;
            if (!handle)
                return;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            QByteArray out = initComm(handle);
            const QByteArray ask = record(qint32(TopModelType), true);
            int made = 0;
            int written = 0;
            while (!over()) {
                if (out.size() < 65536 && made < requests) {
                    for (int i = 0; i < 1000 && made < requests; ++i)
                        out += dataFrame(TopModelType, ask, quint32(2 + made++));
                }
                const bool reads = stall == Stall::ReadsNeverAnswers;
                pollfd p{fd, short((reads ? POLLIN : 0) | (out.isEmpty() ? 0 : POLLOUT)), 0};
                if (::poll(&p, 1, 50) < 0)
                    break;
                if ((p.revents & POLLOUT) && !out.isEmpty()) {
                    const ssize_t put = ::write(fd, out.constData(), size_t(out.size()));
                    if (put > 0) {
                        out.remove(0, int(put));
                        written += int(put);
                        flooding = true;
                    }
                }
                if (p.revents & POLLIN) {
                    char buffer[65536];
                    if (::read(fd, buffer, sizeof buffer) <= 0)
                        break;
                }
                if (p.revents & (POLLERR | POLLHUP))
                    break;
            }
            ::close(fd);
        });
    }

    std::thread other([&] {
        while (!flooding && !over())
            std::this_thread::yield();
        const int fd = connectTo(path, false);
        if (fd < 0 || !hello(fd))
            return;
        const QByteArray ask = record(qint32(AllNotesType), true);
        for (quint32 serial = 1; !over(); ++serial) {
            const QByteArray frame = dataFrame(AllNotesType, ask, serial);
            if (::write(fd, frame.constData(), size_t(frame.size())) != frame.size())
                break;
            const qint64 sent = caseClock.elapsed();
            QByteArray result;
            // A host that does not introduce itself gets only result frames.
            if (!readExactly(fd, &result, 13, caseClock, caseEnd)) {
                figures.unanswered = caseClock.elapsed() - sent;
                break;
            }
            figures.answers.push_back(caseClock.elapsed() - sent);
        }
        ::close(fd);
    });

    int handled = 0;
    auto counting = QObject::connect(Vantor::LogHandler::getInstance(), &Vantor::LogHandler::newMessage,
                                     [&](const QString& line) {
                                         handled += !over() && line.endsWith("ProcessGetTopModelMessage finish");
                                     });
    QElapsedTimer tickClock;
    tickClock.start();
    qint64 lastTick = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        figures.longestStall = std::max(figures.longestStall, tickClock.elapsed() - lastTick);
        lastTick = tickClock.elapsed();
    });
    ticker.start(10);
    while (!over())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figures.longestStall = std::max(figures.longestStall, tickClock.elapsed() - lastTick);
    ticker.stop();
    other.join();
    if (staller.joinable())
        staller.join();
    QObject::disconnect(counting);
    figures.handled = handled;
    // Let the window finish with the hosts that left before the next case.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return figures;
}

// Connects count sockets as fast as possible, then counts the ones that got the viewer's hello, the
// ones it closed without one, and the connects that failed.
void connectBurst(const QString& path, int count)
{
    std::atomic<bool> done{false};
    int failed = 0, greeted = 0, closed = 0, silent = 0;
    std::thread burst([&] {
        std::vector<int> fds;
        for (int i = 0; i < count; ++i) {
            const int fd = connectTo(path, true);
            if (fd < 0)
                ++failed;
            else
                fds.push_back(fd);
        }
        QElapsedTimer clock;
        clock.start();
        for (int fd : fds) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            QByteArray h;
            if (readExactly(fd, &h, 13, clock, 20000))
                ++greeted;
            else if (clock.elapsed() < 20000)
                ++closed;
            else
                ++silent;
        }
        for (int fd : fds)
            ::close(fd);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    burst.join();
    std::printf("| %d quick connects | greeted %d | closed without a hello %d | connect failed %d | no answer %d |\n",
                count, greeted, closed, failed, silent);
}

// Reads one frame whole: its kind, and for a data frame its serial and record.
bool readFrame(int fd, quint8* kind, quint32* serial, const QElapsedTimer& clock, qint64 deadline)
{
    QByteArray head;
    if (!readExactly(fd, &head, 13, clock, deadline))
        return false;
    *kind = quint8(head.at(0));
    *serial = qFromBigEndian<quint32>(head.constData() + 1);
    if (*kind != 2)
        return true;
    QByteArray rest;
    if (!readExactly(fd, &rest, 12, clock, deadline))
        return false;
    QByteArray record;
    return readExactly(fd, &record, int(qFromBigEndian<quint32>(rest.constData() + 8)), clock, deadline);
}

void idleThenNewHost(const QString& path, int idle)
{
    constexpr qint32 unknownType = 99;
    QByteArray unknown;
    QDataStream(&unknown, QIODevice::WriteOnly) << unknownType << quint8(0) << quint8(0);
    const QByteArray frame = dataFrame(unknownType, unknown, 1);
    std::vector<int> fds;
    for (int i = 0; i < idle; ++i) {
        const int fd = connectTo(path, false);
        if (fd >= 0 && ::write(fd, frame.constData(), size_t(frame.size())) == frame.size())
            fds.push_back(fd);
        else if (fd >= 0)
            ::close(fd);
    }
    // Each has its hello and its result, then says nothing for the introduction timeout.
    std::atomic<int> introduced{0};
    std::thread reading([&] {
        QElapsedTimer clock;
        clock.start();
        for (int fd : fds) {
            QByteArray both;
            introduced += readExactly(fd, &both, 26, clock, 20000);
        }
    });
    QElapsedTimer silence;
    silence.start();
    while (silence.elapsed() < ProcessCommunication::DefaultIntroductionTimeout + 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    reading.join();

    std::atomic<bool> done{false};
    qint64 answeredAfter = -1, lastTry = -1;
    int refused = 0;
    std::thread host([&] {
        QElapsedTimer clock;
        clock.start();
        constexpr qint64 giveUp = 10000;
        while (clock.elapsed() < giveUp) {
            const qint64 tried = clock.elapsed();
            const int fd = connectTo(path, false);
            QByteArray h;
            if (fd < 0 || !readExactly(fd, &h, 13, clock, giveUp) || h.at(0) != 1) {
                ++refused;
                if (fd >= 0)
                    ::close(fd);
                continue;
            }
            const QByteArray ask = initComm(qFromBigEndian<quint64>(h.constData() + 5)) +
                                   dataFrame(TopModelType, record(qint32(TopModelType), true), 2);
            bool replied = false, answered = false;
            if (::write(fd, ask.constData(), size_t(ask.size())) == ask.size()) {
                quint8 kind = 0;
                quint32 serial = 0;
                while (!answered && readFrame(fd, &kind, &serial, clock, giveUp)) {
                    if (kind == 2) {
                        replied = true;
                        QByteArray result;
                        QDataStream(&result, QIODevice::WriteOnly) << quint8(3) << serial << qint64(0);
                        if (::write(fd, result.constData(), size_t(result.size())) != result.size())
                            break;
                    }
                    answered = kind == 3 && serial == 2;
                }
            }
            ::close(fd);
            if (replied && answered) {
                answeredAfter = clock.elapsed();
                lastTry = clock.elapsed() - tried;
                break;
            }
            ++refused;
        }
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    host.join();
    if (answeredAfter >= 0)
        std::printf("| %d of %d idle introduced connections, then a new host | answered %lld ms after its first try "
                    "(%lld ms on its last) | %d tries refused |\n",
                    int(introduced), idle, (long long)answeredAfter, (long long)lastTry, refused);
    else
        std::printf("| %d of %d idle introduced connections, then a new host | not answered within 10 s | %d tries "
                    "refused |\n",
                    int(introduced), idle, refused);
    std::fflush(stdout);
    for (int fd : fds)
        ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 30, requests = 200000, connects = 1000, idle = CopyDataChannel::MaxConnections;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--seconds")
            seconds = std::atoi(argv[i + 1]);
        else if (a == "--requests")
            requests = std::atoi(argv[i + 1]);
        else if (a == "--connects")
            connects = std::atoi(argv[i + 1]);
        else if (a == "--idle")
            idle = std::atoi(argv[i + 1]);
    }
    // Settings go to a folder of this run, never to the user's.
    QTemporaryDir scratch;
    setenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath("config")).constData(), 1);
    setenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath("data")).constData(), 1);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.filePath("settings"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.filePath("settings"));

    MainWindow window;
    window.setOcxMode();
    window.resize(1280, 900);
    window.show();
    const QString title = QStringLiteral("Host stall bench %1").arg(QCoreApplication::applicationPid());
    if (!window.listenForHost(title)) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    const QString path = CopyDataChannel::socketPathForTitle(title);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    if (seconds > 0) {
        std::printf("%d s a case, %d requests from the stalling host\n\n", seconds, requests);
        std::printf("| case | other host's answers | median (ms) | longest (ms) | still waiting at the end (ms) | "
                    "window's longest stall (ms) | stalling host's requests handled |\n"
                    "|---|---|---|---|---|---|---|\n");
        const struct
        {
            const char* name;
            Stall stall;
        } cases[] = {{"no stalling host", Stall::None},
                     {"a host floods, never reads", Stall::NeverReads},
                     {"a host floods, reads, never answers", Stall::ReadsNeverAnswers}};
        for (const auto& c : cases) {
            CaseFigures f = runCase(path, c.stall, seconds, requests);
            std::vector<qint64> sorted = f.answers;
            std::sort(sorted.begin(), sorted.end());
            std::printf("| %s | %zu | %lld | %lld | %s | %lld | %d |\n", c.name, sorted.size(),
                        sorted.empty() ? -1LL : (long long)sorted[sorted.size() / 2],
                        sorted.empty() ? -1LL : (long long)sorted.back(),
                        f.unanswered < 0 ? "-" : qPrintable(QString::number(f.unanswered)), (long long)f.longestStall,
                        c.stall == Stall::None ? 0 : f.handled);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    if (connects > 0)
        connectBurst(path, connects);
    if (idle > 0) {
        // The burst's connections are gone before the places are filled again.
        QElapsedTimer settleBurst;
        settleBurst.start();
        while (settleBurst.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        idleThenNewHost(path, idle);
    }
    return 0;
}
