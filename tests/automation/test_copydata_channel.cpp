// The host channel by itself, without the program: how deep its handling nests and how much it holds.

#include "FloodHost.h"
#include "support/LoopTicker.h"
#include "hostchannel/CopyDataChannel.h"
#include "vantor/util/LogHandler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <thread>

#include <cerrno>

namespace {

class ChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(channel.listen(dir.filePath(QStringLiteral("channel"))));
        Vantor::LogHandler::getInstance()->startEmission(true);
        log = QObject::connect(Vantor::LogHandler::getInstance(), &Vantor::LogHandler::newMessage,
                               [this](const QString& line) { warnings << line; });
    }
    void TearDown() override { QObject::disconnect(log); }

    QTemporaryDir dir;
    CopyDataChannel channel;
    QStringList warnings;
    QMetaObject::Connection log;
};

} // namespace

// Every record asks for a reply, which the receiver sends back at once and waits for. A host that
// sends thousands without waiting used to have each one handled inside the reply's wait of the one
// before, until the stack ran out; now the nesting stops at its limit and the rest wait their turn.
TEST_F(ChannelTest, AFloodOfRecordsIsHandledInOrderWithTheNestingBounded)
{
    constexpr int count = 10000;
    std::vector<int> handled;
    int depth = 0;
    int deepest = 0;
    std::atomic<quint64> host{0};
    channel.setReceiver([&](quint64, const CopyDataStruct& data) -> qint64 {
        handled.push_back(data.data.toInt());
        deepest = std::max(deepest, ++depth);
        CopyDataStruct reply;
        reply.data = data.data;
        channel.sendCopyData(host, 0, reply);
        --depth;
        return 0;
    });
    const QString path = channel.serverPath();
    std::atomic<bool> done{false};
    flood_host::Outcome outcome;
    std::thread hostThread([&] {
        flood_host::FloodHost flood(path);
        host = flood.outcome.handle;
        QByteArray frames;
        for (int i = 0; i < count; ++i)
            frames += flood_host::dataFrame(1, QByteArray::number(i), quint32(i + 1));
        flood.run(frames, count, count, 120000);
        outcome = flood.outcome;
        done = true;
    });
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 180000);
    hostThread.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.results, count);
    ASSERT_EQ(int(handled.size()), count);
    int outOfOrder = 0;
    for (int i = 0; i < count; ++i)
        outOfOrder += handled[size_t(i)] != i || outcome.records[size_t(i)].toInt() != i;
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_LE(deepest, CopyDataChannel::MaxNestedRecords);
    EXPECT_GT(deepest, 1) << "a record may still be handled inside a reply's wait";
}

// Eight hosts each send half of a large record and stop: the channel holds what came, not what the
// headers claim, and a host whose bytes pass the channel's limit is closed with a log line while the
// others finish their records.
TEST_F(ChannelTest, HalfSentFramesHoldWhatCameAndTheTotalIsBounded)
{
    constexpr int half = 100 * 1024;
    constexpr qint64 perHost = CopyDataChannel::DataHeaderSize + half;
    // Room for five half-sent records and the rest of one of them, not for a sixth.
    channel.setHeldLimit(6 * perHost - 1);
    std::vector<QByteArray> received;
    channel.setReceiver([&](quint64, const CopyDataStruct& data) -> qint64 {
        received.push_back(data.data);
        return 0;
    });

    std::vector<std::unique_ptr<QLocalSocket>> hosts;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        auto host = std::make_unique<QLocalSocket>();
        host->connectToServer(channel.serverPath());
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->bytesAvailable() >= 13; }, 5000));
        host->read(13);
        // The header claims the whole record; half of it follows.
        QByteArray frame = flood_host::dataFrame(7, QByteArray(2 * half, char('a' + i)), 1);
        host->write(frame.left(CopyDataChannel::DataHeaderSize + half));
        host->flush();
        if (i < 5) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return channel.heldBytes() == (i + 1) * perHost; }, 5000))
                << channel.heldBytes();
            EXPECT_EQ(host->state(), QLocalSocket::ConnectedState);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return host->state() == QLocalSocket::UnconnectedState; }, 5000))
                << "a host past the limit stays connected";
            EXPECT_EQ(channel.heldBytes(), 5 * perHost);
        }
        hosts.push_back(std::move(host));
    }
    EXPECT_EQ(channel.connectionCount(), 5);
    EXPECT_EQ(warnings.filter(QStringLiteral("held for records not yet handled")).size(), 3)
        << warnings.join('\n').toStdString();

    // The hosts within the limit send the rest, one after the other, and are answered.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        hosts[size_t(i)]->write(QByteArray(half, char('a' + i)));
        hosts[size_t(i)]->flush();
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == size_t(i + 1); }, 10000));
        EXPECT_EQ(received.back(), QByteArray(2 * half, char('a' + i)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return hosts[size_t(i)]->bytesAvailable() >= 13; }, 5000));
    }
    EXPECT_EQ(channel.heldBytes(), 0);
    EXPECT_EQ(channel.connectionCount(), 5);
}

// A host that takes the viewer's frames and does not answer them. The wait for its result turns the
// event loop (a timer keeps firing) and runs out after the timeout with one log line; after that,
// sends to it fail at once, each logged, instead of waiting again, until it answers.
TEST_F(ChannelTest, AWaitForASilentPeerTurnsTheEventLoopAndItsNextSendsFailAtOnce)
{
    channel.setSendTimeout(1000);
    QLocalSocket peer;
    peer.connectToServer(channel.serverPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.bytesAvailable() >= 13; }, 5000));
    const quint64 handle = qFromBigEndian<quint64>(peer.read(13).constData() + 5);
    bool answering = false;
    QByteArray inbox;
    std::vector<quint32> kept;
    auto answer = [&] {
        for (quint32 serial : kept) {
            QByteArray result;
            QDataStream(&result, QIODevice::WriteOnly) << quint8(3) << serial << qint64(0);
            peer.write(result);
        }
        kept.clear();
    };
    QObject::connect(&peer, &QLocalSocket::readyRead, [&] {
        inbox += peer.readAll();
        while (inbox.size() >= CopyDataChannel::DataHeaderSize) {
            const int length = int(qFromBigEndian<quint32>(inbox.constData() + 21));
            if (inbox.size() < CopyDataChannel::DataHeaderSize + length)
                break;
            kept.push_back(qFromBigEndian<quint32>(inbox.constData() + 1));
            inbox.remove(0, CopyDataChannel::DataHeaderSize + length);
        }
        if (answering)
            answer();
    });
    CopyDataStruct record;
    record.dwData = 17;
    record.data = QByteArray(8, 'r');

    nerio_test::LoopTicker ticker;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(channel.sendCopyData(handle, 0, record));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GE(ticker.ticks(), 10) << "the event loop stood still while waiting";
    EXPECT_LT(ticker.longestGap(), 500);
    EXPECT_EQ(kept.size(), 1u) << "the frame did not reach the peer";
    EXPECT_EQ(warnings.filter(QStringLiteral("no answer from connection %1").arg(handle)).size(), 1)
        << warnings.join('\n').toStdString();

    clock.restart();
    EXPECT_FALSE(channel.sendCopyData(handle, 0, record));
    EXPECT_FALSE(channel.postCopyData(handle, 0, record));
    EXPECT_LT(clock.elapsed(), 500) << "a send to a stalled peer waited again";
    // The first refused record is logged at once, the next summed up a second later.
    EXPECT_EQ(warnings.filter(QStringLiteral("1 record(s) not sent to connection %1").arg(handle)).size(), 1)
        << warnings.join('\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return warnings.filter(QStringLiteral("not sent to connection %1").arg(handle)).size() == 2; }, 5000))
        << warnings.join('\n').toStdString();
    EXPECT_EQ(warnings.filter(QStringLiteral("no answer from connection")).size(), 1);

    // The late answer to the first frame ends the stall.
    answering = true;
    answer();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !warnings.filter(QStringLiteral("connection %1 answers again").arg(handle)).isEmpty(); }, 5000));
    qint64 result = -1;
    EXPECT_TRUE(channel.sendCopyData(handle, 0, record, &result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(channel.postCopyData(handle, 0, record));
}

// A peer that reads nothing while records are posted to it: what it leaves unread counts towards
// what the channel holds, and once that passes the limit the peer is closed with a log line.
TEST_F(ChannelTest, APeerThatLeavesTooMuchUnreadIsClosed)
{
    constexpr qint64 limit = 1 << 20;
    channel.setHeldLimit(limit);
    // The system completes the connect; the channel takes it in this thread's event loop.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_TRUE(flood_host::connectTo(fd, channel.serverPath()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return channel.connectionCount() == 1; }, 5000));
    ASSERT_TRUE(channel.isWindow(1));
    CopyDataStruct record;
    record.dwData = 17;
    record.data = QByteArray(64 * 1024, 'u');
    int posted = 0;
    while (posted < 200 && channel.postCopyData(1, 0, record))
        ++posted;
    EXPECT_FALSE(channel.isWindow(1));
    EXPECT_GT(posted, 2);
    EXPECT_LT(posted, 200);
    EXPECT_LE(channel.heldBytes(), limit);
    EXPECT_EQ(warnings.filter(QStringLiteral("connection 1 leaves unread more than")).size(), 1)
        << warnings.join('\n').toStdString();
    ::close(fd);
}

// A thousand hosts connect at once. None is turned away by the system's backlog: the channel takes
// each, keeps as many as it allows and closes the rest, every one of them counted in a log line.
TEST_F(ChannelTest, ABurstOfConnectsIsAcceptedUpToTheLimitAndTheRestRefusedWithALogLine)
{
    constexpr int count = 1000;
    // This process holds both ends of every connection.
    flood_host::raiseOpenFiles(4096);
    std::vector<int> fds;
    int failed = 0;
    std::atomic<bool> done{false};
    std::thread burst([&] {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (fd >= 0 && flood_host::connectTo(fd, channel.serverPath())) {
                fds.push_back(fd);
            } else {
                ++failed;
                ::close(fd);
            }
        }
        done = true;
    });
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 30000);
    burst.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(failed, 0) << "connects turned away before the channel saw them";

    // Each connection gets the hello or is closed.
    std::vector<int> outcome(fds.size(), 0); // 1 greeted, 2 closed
    auto settled = [&] {
        bool all = true;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (outcome[i])
                continue;
            char hello[13];
            const ssize_t got = ::recv(fds[i], hello, sizeof hello, MSG_PEEK | MSG_DONTWAIT);
            if (got == ssize_t(sizeof hello))
                outcome[i] = 1;
            else if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                outcome[i] = 2;
            else
                all = false;
        }
        return all;
    };
    // Without qWaitFor's pause between turns: the channel takes one connection a turn.
    QDeadlineTimer deadline(30000);
    while (!settled() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(settled());
    const int greeted = int(std::count(outcome.begin(), outcome.end(), 1));
    const int closed = int(std::count(outcome.begin(), outcome.end(), 2));
    const int expectedOpen = std::min(count, CopyDataChannel::MaxConnections);
    EXPECT_EQ(greeted, expectedOpen);
    EXPECT_EQ(closed, int(fds.size()) - expectedOpen);
    EXPECT_EQ(channel.connectionCount(), expectedOpen);

    // Refusals are logged in bursts; together the lines count every one.
    const QRegularExpression refusal(QStringLiteral("Host channel: (\\d+) connection\\(s\\) refused"));
    auto refusedInLog = [&] { return flood_host::countedInLog(warnings, refusal); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return refusedInLog() == closed; }, 5000)) << refusedInLog() << " of " << closed;
    EXPECT_LT(warnings.filter(refusal).size(), std::max(2, closed / 20)) << "a line for every refusal";

    // A place that comes free is taken again.
    size_t firstOpen = 0;
    while (firstOpen < fds.size() && outcome[firstOpen] != 1)
        ++firstOpen;
    ASSERT_LT(firstOpen, fds.size());
    ::close(fds[firstOpen]);
    fds[firstOpen] = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return channel.connectionCount() == expectedOpen - 1; }, 5000));
    QLocalSocket late;
    late.connectToServer(channel.serverPath());
    EXPECT_TRUE(QTest::qWaitFor([&] { return late.bytesAvailable() >= 13; }, 5000));
    EXPECT_EQ(channel.connectionCount(), expectedOpen);
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
}

// Connections that say nothing, or only part of a frame, used to hold their places for as long as
// they stayed open: 256 of them kept every host out. A host now takes the place of the oldest of them
// at once, and each is closed once it has had its time to introduce itself, counted in a few log lines;
// a host that has introduced itself stays however long it then says nothing.
TEST_F(ChannelTest, SilentConnectionsAreClosedAndNeverKeepAHostOut)
{
    flood_host::raiseOpenFiles(2048);
    channel.setReceiver([](quint64, const CopyDataStruct&) -> qint64 { return 0; });
    channel.setIntroductionTimeout(60000);
    auto connectSilent = [&](bool halfAFrame) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_TRUE(flood_host::connectTo(fd, channel.serverPath()));
        if (halfAFrame) {
            const QByteArray part = flood_host::dataFrame(17, QByteArray(14, '\0'), 1).left(10);
            EXPECT_EQ(::write(fd, part.constData(), size_t(part.size())), part.size());
        }
        return fd;
    };
    std::vector<int> silent;
    for (int i = 0; i < CopyDataChannel::MaxConnections; ++i)
        silent.push_back(connectSilent(i % 2 == 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return channel.connectionCount() == CopyDataChannel::MaxConnections; }, 10000));

    // A host comes while every place is taken by a silent connection, introduces itself and stays.
    std::atomic<bool> introduced{false};
    std::atomic<bool> leave{false};
    flood_host::Outcome first;
    flood_host::Outcome second;
    std::thread hostThread([&] {
        flood_host::FloodHost host(channel.serverPath());
        const QByteArray record = QByteArray::fromHex("00000011 00 00 0000000000000000");
        if (host.outcome.handle != 0)
            host.run(flood_host::dataFrame(17, record, 1), 1, 0, 10000);
        first = host.outcome;
        introduced = true;
        while (!leave)
            std::this_thread::yield();
        // Still served once every silent connection has gone.
        if (first.results == 1)
            host.run(flood_host::dataFrame(17, record, 2), 2, 0, 10000);
        second = host.outcome;
        leave = false;
    });
    const bool hostDone = QTest::qWaitFor([&] { return introduced.load(); }, 30000);
    if (!hostDone) {
        leave = true;
        hostThread.join();
    }
    ASSERT_TRUE(hostDone);
    EXPECT_NE(first.handle, 0u) << "no hello: the host was refused";
    EXPECT_EQ(first.results, 1) << first.failure.toStdString();
    EXPECT_EQ(channel.connectionCount(), CopyDataChannel::MaxConnections);

    // The silent ones, and one more that comes later, are closed once their time is up.
    channel.setIntroductionTimeout(200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return channel.connectionCount() == 1; }, 10000)) << channel.connectionCount();
    silent.push_back(connectSilent(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return channel.connectionCount() == 2; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return channel.connectionCount() == 1; }, 5000));
    leave = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !leave.load(); }, 15000));
    hostThread.join();
    EXPECT_EQ(second.results, 2) << second.failure.toStdString();

    // Each closed connection is counted in a log line, the lines summed up.
    const QRegularExpression closedLine(
        QStringLiteral("Host channel: (\\d+) connection\\(s\\) closed(: no whole frame sent within| for newer ones)"));
    auto closedInLog = [&] { return flood_host::countedInLog(warnings, closedLine); };
    const int expectedClosed = int(silent.size());
    EXPECT_TRUE(QTest::qWaitFor([&] { return closedInLog() == expectedClosed; }, 5000))
        << closedInLog() << " of " << expectedClosed << "\n" << warnings.join('\n').toStdString();
    EXPECT_LT(warnings.filter(closedLine).size(), 10) << "a line for every connection";
    for (int fd : silent) {
        // Each got its hello and then the end of the connection.
        char hello[13];
        EXPECT_EQ(::recv(fd, hello, sizeof hello, MSG_DONTWAIT), ssize_t(sizeof hello));
        const ssize_t end = ::recv(fd, hello, 1, MSG_DONTWAIT);
        EXPECT_TRUE(end == 0 || (end < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) << end;
        ::close(fd);
    }
}

// 256 connections that introduced themselves with one harmless record each and then said nothing kept
// every new host out for as long as they stayed open. The one silent longest now makes room, when it
// has been silent for the introduction timeout and nothing of it is under way, and is named in the
// log; one that never introduced itself goes first, and the viewer's peer stays however long it is idle.
TEST_F(ChannelTest, WhenThePlacesAreFullTheConnectionSilentLongestMakesRoom)
{
    enum class First { Idle, Handled, AwaitsResult, Peer, HalfFrame };
    enum class Goes { First, Second, Last, None };
    const struct
    {
        const char* name;
        First first;     // what the first connection, silent longest, did after its record
        bool lastSilent; // the last connection has not introduced itself
        qint64 silence;  // how long all are silent when the newcomer arrives, in ms
        Goes goes;       // the one that makes room for the newcomer; none: it is refused
    } rows[] = {
        {"all silent past the timeout", First::Idle, false, 6000, Goes::First},
        {"all spoke within the timeout", First::Idle, false, 4000, Goes::None},
        {"one has not introduced itself", First::Idle, true, 6000, Goes::Last},
        {"a record of the first is being handled", First::Handled, false, 6000, Goes::Second},
        {"a frame of the viewer's waits for the first's result", First::AwaitsResult, false, 6000, Goes::Second},
        {"the first is the peer", First::Peer, false, 3600000, Goes::Second},
        {"the first stopped inside a frame", First::HalfFrame, false, 6000, Goes::First},
    };
    flood_host::raiseOpenFiles(2048);
    constexpr qint32 blockingType = 7;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        warnings.clear();
        qint64 now = 0;
        CopyDataChannel places;
        ASSERT_TRUE(places.listen(dir.filePath(QStringLiteral("places"))));
        places.setClock([&] { return now; });
        places.setIntroductionTimeout(5000);
        std::vector<int> fds;
        std::vector<quint64> handles;
        auto connectOne = [&](const QByteArray& bytes) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            EXPECT_TRUE(flood_host::connectTo(fd, places.serverPath()));
            if (!bytes.isEmpty()) {
                EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
            }
            fds.push_back(fd);
        };
        // Each of fds[from, to) got its hello, and its result when it sent a record.
        auto answered = [&](size_t from, size_t to, int bytes) {
            return flood_host::serveUntil(
                [&] {
                    for (size_t i = from; i < to; ++i)
                        if (flood_host::peekFor(fds[i], bytes) != bytes)
                            return false;
                    return true;
                },
                10000);
        };
        auto handleOf = [&](int fd) {
            char hello[13];
            return ::recv(fd, hello, sizeof hello, MSG_PEEK) == 13 ? qFromBigEndian<quint64>(hello + 5) : 0;
        };

        bool newcomerIn = false;
        bool newcomerRefused = false;
        auto fillAndCome = [&] {
            for (int i = 1; i < CopyDataChannel::MaxConnections; ++i) {
                const bool silent = row.lastSilent && i == CopyDataChannel::MaxConnections - 1;
                connectOne(silent ? QByteArray() : flood_host::unknownRecordFrame());
            }
            ASSERT_TRUE(answered(1, fds.size() - (row.lastSilent ? 1 : 0), 26));
            ASSERT_TRUE(answered(1, fds.size(), 13));
            for (int fd : fds)
                handles.push_back(handleOf(fd));
            EXPECT_EQ(places.connectionCount(), CopyDataChannel::MaxConnections);
            now += row.silence;
            connectOne(flood_host::unknownRecordFrame());
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const int got = flood_host::peekFor(fds.back(), 26);
                    newcomerIn = got == 26;
                    newcomerRefused = got == 0;
                    return newcomerIn || newcomerRefused;
                },
                10000));
        };
        bool filled = false;
        places.setReceiver([&](quint64, const CopyDataStruct& data) -> qint64 {
            // The rest happens while this record is being handled.
            if (data.dwData == blockingType) {
                fillAndCome();
                filled = true;
            }
            return 0;
        });

        switch (row.first) {
        case First::Handled:
            connectOne(flood_host::dataFrame(blockingType, QByteArray(6, '\0'), 1));
            ASSERT_TRUE(QTest::qWaitFor([&] { return filled; }, 60000));
            break;
        case First::Peer:
            connectOne(flood_host::unknownRecordFrame());
            ASSERT_TRUE(answered(0, 1, 26));
            places.setPeer([peer = handleOf(fds[0])] { return peer; });
            break;
        case First::AwaitsResult:
            connectOne(flood_host::unknownRecordFrame());
            ASSERT_TRUE(answered(0, 1, 26));
            EXPECT_TRUE(places.postCopyData(handleOf(fds[0]), 0, CopyDataStruct{17, QByteArray(6, '\0')}));
            break;
        case First::HalfFrame:
            connectOne(flood_host::unknownRecordFrame() + flood_host::unknownRecordFrame(2).left(20));
            ASSERT_TRUE(answered(0, 1, 26));
            break;
        case First::Idle:
            connectOne(flood_host::unknownRecordFrame());
            ASSERT_TRUE(answered(0, 1, 26));
            break;
        }
        if (!filled)
            fillAndCome();

        const int gone = row.goes == Goes::First    ? 0
                         : row.goes == Goes::Second ? 1
                                                    : CopyDataChannel::MaxConnections - 1;
        EXPECT_EQ(newcomerIn, row.goes != Goes::None) << warnings.join('\n').toStdString();
        EXPECT_EQ(newcomerRefused, row.goes == Goes::None);
        EXPECT_EQ(places.connectionCount(), CopyDataChannel::MaxConnections);
        ASSERT_EQ(handles.size(), size_t(CopyDataChannel::MaxConnections));
        for (int i = 0; i < CopyDataChannel::MaxConnections; ++i)
            EXPECT_EQ(places.isWindow(handles[size_t(i)]), row.goes == Goes::None || i != gone) << i;
        // The one that made room is named with how long it was silent; one that never introduced itself is
        // counted with the others like it.
        QStringList named = warnings.filter(QRegularExpression(QStringLiteral("silent longest: connection \\d+")));
        QStringList expected;
        if (row.goes == Goes::First || row.goes == Goes::Second)
            expected << QStringLiteral("Host channel: 1 connection(s) closed for newer ones: %1 are open already; "
                                       "silent longest: connection %2 for %3 ms")
                            .arg(CopyDataChannel::MaxConnections)
                            .arg(handles[size_t(gone)])
                            .arg(row.silence);
        for (QString& line : named)
            line = line.mid(line.indexOf(QStringLiteral("Host channel: ")));
        EXPECT_EQ(named, expected) << warnings.join('\n').toStdString();
        const QString silentReplaced = QStringLiteral("1 connection(s) closed for newer ones: no whole frame sent yet");
        EXPECT_EQ(warnings.filter(silentReplaced).size(), row.goes == Goes::Last ? 1 : 0);
        EXPECT_EQ(warnings.filter(QStringLiteral("1 connection(s) refused")).size(), row.goes == Goes::None ? 1 : 0);
        places.close();
        for (int fd : fds)
            ::close(fd);
    }
}
