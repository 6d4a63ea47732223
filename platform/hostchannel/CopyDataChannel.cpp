#include "hostchannel/CopyDataChannel.h"

#include "vantor/util/LogHandler.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QtEndian>

#include <exception>
#include <limits>

#include <sys/socket.h>
#include <unistd.h>

namespace {

void logWarning(const QString& text) { Vantor::LogHandler::getInstance()->reportWarning(text); }

// Queued records are handled for about this long before the event loop gets its turn again.
constexpr qint64 ServeSliceMs = 10;
// A silent connection past its time whose bytes wait unread is looked at again after this.
constexpr qint64 SilentRecheckMs = 100;
// Connections named in one line of those closed for newer ones; the rest are counted.
constexpr size_t IdleReplacedNamed = 10;

template <typename T>
void appendBig(QByteArray& out, T value)
{
    const T big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), sizeof big);
}

QByteArray resultFrame(quint32 serial, qint64 result)
{
    QByteArray f;
    f.append(static_cast<char>(CopyDataChannel::FrameResult));
    appendBig(f, serial);
    appendBig(f, result);
    return f;
}

} // namespace

struct CopyDataChannel::Connection
{
    WindowHandle handle = 0;
    QPointer<QLocalSocket> socket;
    HostFrameReader frames;   // kept here, not on the stack, because frames are handled nested
    quint32 nextSerial = 1;
    QSet<quint32> waiting;    // serials of our blocking sends still waiting for their result
    // Our frames without a result yet, oldest first: serial and when it was sent (ms).
    std::deque<std::pair<quint32, qint64>> unanswered;
    bool stalled = false;     // left a frame without a result for the send timeout
    bool introduced = false;  // has sent a whole data frame
    qint64 connectedAt = 0;   // ms on the channel's clock
    qint64 heardAt = 0;       // when bytes last came from it, ms on the channel's clock
    int handling = 0;         // its records being handled now, inside one another
    int unsentUnlogged = 0;   // records refused for the stall and not yet in the log
    QHash<quint32, qint64> results;
    std::deque<HostFrame> queued; // records received, not yet handled, in arrival order
    qint64 queuedBytes = 0;
    bool closed = false;
    bool hungUp = false;      // the peer has gone; dropped once its queued records are handled
};

QString CopyDataChannel::socketPathForTitle(const QString& title)
{
    const QByteArray digest = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir::tempPath() + QStringLiteral("/nerio3d-%1-%2")
                                  .arg(static_cast<qulonglong>(::getuid()))
                                  .arg(QString::fromLatin1(digest.left(32)));
}

CopyDataChannel::CopyDataChannel(QObject* parent)
    : QObject(parent),
      m_server(new QLocalServer(this)),
      m_stallTimer(new QTimer(this)),
      m_introductionTimer(new QTimer(this)),
      m_summaryTimer(new QTimer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &CopyDataChannel::onNewConnection);
    m_clock.start();
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, &CopyDataChannel::checkStalls);
    m_introductionTimer->setSingleShot(true);
    connect(m_introductionTimer, &QTimer::timeout, this, &CopyDataChannel::closeSilent);
    m_summaryTimer->setSingleShot(true);
    connect(m_summaryTimer, &QTimer::timeout, this, &CopyDataChannel::logRefused);
}

CopyDataChannel::~CopyDataChannel()
{
    close();
}

bool CopyDataChannel::listen(const QString& path)
{
    close();
    {
        // Another live viewer with the same title keeps its name; only a stale file is replaced.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500)) {
            probe.abort();
            Vantor::LogHandler::getInstance()->reportError(
                QStringLiteral("Host channel: another viewer already listens on %1").arg(path));
            return false;
        }
    }
    QLocalServer::removeServer(path);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        Vantor::LogHandler::getInstance()->reportError(
            QStringLiteral("Host channel: cannot listen on %1: %2").arg(path, m_server->errorString()));
        return false;
    }
    // Qt listens with a backlog of 50: hosts connecting in a burst would be turned away by the system
    // before the event loop takes them. Listening again on the socket only raises the backlog.
    if (::listen(static_cast<int>(m_server->socketDescriptor()), SOMAXCONN) != 0)
        logWarning(QStringLiteral("Host channel: the backlog of %1 stays at its default").arg(path));
    return true;
}

void CopyDataChannel::close()
{
    const auto connections = m_connections.values();
    for (const ConnectionPtr& conn : connections)
        dropConnection(conn, QString());
    if (m_server->isListening())
        m_server->close();
    // What waits to be summed up belongs to this listening, not to the next one.
    if (m_summaryTimer->isActive()) {
        m_summaryTimer->stop();
        logRefused();
        m_summaryTimer->stop();
    }
}

bool CopyDataChannel::isListening() const { return m_server->isListening(); }

QString CopyDataChannel::serverPath() const { return m_server->fullServerName(); }

void CopyDataChannel::setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }

void CopyDataChannel::setSendTimeout(int ms)
{
    m_sendTimeout = ms;
    armStallTimer();
}

void CopyDataChannel::setIntroductionTimeout(int ms)
{
    m_introductionTimeout = ms;
    armIntroductionTimer();
}

void CopyDataChannel::setClock(std::function<qint64()> now) { m_now = std::move(now); }

qint64 CopyDataChannel::now() const { return m_now ? m_now() : m_clock.elapsed(); }

void CopyDataChannel::setPeer(std::function<WindowHandle()> peer) { m_peer = std::move(peer); }

int CopyDataChannel::connectionCount() const { return m_connections.size(); }

void CopyDataChannel::setHeldLimit(qint64 bytes) { m_heldLimit = bytes; }

qint64 CopyDataChannel::heldBytes() const
{
    qint64 total = 0;
    for (const ConnectionPtr& conn : m_connections) {
        total += conn->frames.heldBytes() + conn->queuedBytes;
        if (conn->socket)
            total += conn->socket->bytesToWrite();
    }
    return total;
}

bool CopyDataChannel::isWindow(WindowHandle handle) const
{
    const ConnectionPtr conn = m_connections.value(handle);
    return conn && !conn->closed && conn->socket && conn->socket->state() == QLocalSocket::ConnectedState;
}

void CopyDataChannel::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Connections that never say anything, or have said nothing for long, must not keep hosts out:
        // the newcomer takes the place of the oldest of the first, else of the longest silent of the rest.
        if (m_connections.size() >= MaxConnections && !makeRoom()) {
            refuseConnection(socket);
            continue;
        }
        auto conn = std::make_shared<Connection>();
        conn->handle = m_nextHandle++;
        conn->socket = socket;
        conn->connectedAt = now();
        conn->heardAt = conn->connectedAt;
        m_connections.insert(conn->handle, conn);
        std::weak_ptr<Connection> weak = conn;
        connect(socket, &QLocalSocket::readyRead, this, [this, weak] {
            if (ConnectionPtr c = weak.lock())
                readAndProcess(c);
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, weak] {
            if (ConnectionPtr c = weak.lock()) {
                readAndProcess(c); // what arrived before the close still counts
                if (c->closed)
                    return;
                if (c->frames.insideFrame())
                    logWarning(QStringLiteral("Host channel: connection %1 closed inside a frame; dropped")
                                   .arg(c->handle));
                if (c->queued.empty())
                    dropConnection(c, QString());
                else
                    c->hungUp = true; // its records wait for the handling they are queued behind
            }
        });

        QByteArray hello;
        hello.append(static_cast<char>(FrameHello));
        appendBig(hello, ProtocolVersion);
        appendBig(hello, conn->handle);
        socket->write(hello);
        socket->flush();
    }
    if (!m_introductionTimer->isActive())
        armIntroductionTimer();
}

void CopyDataChannel::refuseConnection(QLocalSocket* socket)
{
    socket->abort();
    socket->deleteLater();
    ++m_refusedUnlogged;
    logRefusedSoon();
}

void CopyDataChannel::logRefusedSoon()
{
    if (!m_summaryTimer->isActive())
        logRefused();
}

bool CopyDataChannel::hasUnread(const ConnectionPtr& conn) const
{
    if (conn->socket->bytesAvailable() > 0)
        return true;
    char byte;
    return ::recv(static_cast<int>(conn->socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

bool CopyDataChannel::isSilent(const ConnectionPtr& conn) const
{
    if (conn->closed || conn->introduced || !conn->socket)
        return false;
    // Bytes the event loop has not taken yet may be the introduction: not silent, looked at again.
    return !hasUnread(conn);
}

bool CopyDataChannel::makeRoom()
{
    if (m_introductionTimeout < 0)
        return false;
    return closeOldestSilent() || closeLongestIdle();
}

bool CopyDataChannel::closeOldestSilent()
{
    ConnectionPtr oldest;
    for (const ConnectionPtr& conn : qAsConst(m_connections))
        if ((!oldest || conn->connectedAt < oldest->connectedAt ||
             (conn->connectedAt == oldest->connectedAt && conn->handle < oldest->handle)) &&
            isSilent(conn))
            oldest = conn;
    if (!oldest)
        return false;
    dropConnection(oldest, QString());
    ++m_silentReplacedUnlogged;
    logRefusedSoon();
    return true;
}

bool CopyDataChannel::mayGiveWay(const ConnectionPtr& conn, qint64 now, WindowHandle peer) const
{
    // A host that just spoke is kept however many connections arrive, and the peer however long it is
    // idle. A frame that has stopped arriving is not under way: the sender has stopped sending it, and
    // would otherwise hold its place with a byte, as a connection that never introduced itself cannot.
    if (conn->closed || !conn->introduced || !conn->socket || now - conn->heardAt < m_introductionTimeout)
        return false;
    if (conn->handling > 0 || !conn->queued.empty() || !conn->waiting.isEmpty() || !conn->unanswered.empty())
        return false;
    return conn->handle != peer && !hasUnread(conn);
}

bool CopyDataChannel::closeLongestIdle()
{
    const qint64 now = this->now();
    const WindowHandle peer = m_peer ? m_peer() : 0;
    ConnectionPtr idlest;
    for (const ConnectionPtr& conn : qAsConst(m_connections))
        if ((!idlest || conn->heardAt < idlest->heardAt ||
             (conn->heardAt == idlest->heardAt && conn->handle < idlest->handle)) &&
            mayGiveWay(conn, now, peer))
            idlest = conn;
    if (!idlest)
        return false;
    if (m_idleReplaced.size() < IdleReplacedNamed)
        m_idleReplaced.emplace_back(idlest->handle, now - idlest->heardAt);
    ++m_idleReplacedUnlogged;
    dropConnection(idlest, QString());
    logRefusedSoon();
    return true;
}

void CopyDataChannel::closeSilent()
{
    if (m_introductionTimeout >= 0) {
        const qint64 now = this->now();
        const auto connections = m_connections.values();
        for (const ConnectionPtr& conn : connections) {
            if (now - conn->connectedAt < m_introductionTimeout || !isSilent(conn))
                continue;
            dropConnection(conn, QString());
            ++m_silentClosedUnlogged;
        }
        if (m_silentClosedUnlogged > 0)
            logRefusedSoon();
    }
    armIntroductionTimer();
}

void CopyDataChannel::armIntroductionTimer()
{
    qint64 due = -1;
    if (m_introductionTimeout >= 0) {
        const qint64 now = this->now();
        for (const ConnectionPtr& conn : qAsConst(m_connections)) {
            if (conn->closed || conn->introduced)
                continue;
            qint64 left = conn->connectedAt + m_introductionTimeout - now;
            if (left <= 0)
                left = SilentRecheckMs; // its bytes wait unread: the next turn takes them
            if (due < 0 || left < due)
                due = left;
        }
    }
    if (due < 0) {
        m_introductionTimer->stop();
        return;
    }
    m_introductionTimer->start(static_cast<int>(qMin<qint64>(due, std::numeric_limits<int>::max())));
}

void CopyDataChannel::logRefused()
{
    // A burst of refusals, connections past the limit or records for a stalled host, would otherwise
    // write a log line for each, as fast as they come: the first is logged at once, the rest summed up
    // once a second.
    bool logged = false;
    if (m_refusedUnlogged > 0) {
        logWarning(QStringLiteral("Host channel: %1 connection(s) refused: %2 are open already")
                       .arg(m_refusedUnlogged)
                       .arg(MaxConnections));
        m_refusedUnlogged = 0;
        logged = true;
    }
    if (m_silentClosedUnlogged > 0) {
        logWarning(QStringLiteral("Host channel: %1 connection(s) closed: no whole frame sent within %2 ms")
                       .arg(m_silentClosedUnlogged)
                       .arg(m_introductionTimeout));
        m_silentClosedUnlogged = 0;
        logged = true;
    }
    if (m_silentReplacedUnlogged > 0) {
        logWarning(QStringLiteral("Host channel: %1 connection(s) closed for newer ones: no whole frame sent yet and "
                                  "%2 are open already")
                       .arg(m_silentReplacedUnlogged)
                       .arg(MaxConnections));
        m_silentReplacedUnlogged = 0;
        logged = true;
    }
    if (m_idleReplacedUnlogged > 0) {
        QStringList named;
        for (const auto& idle : m_idleReplaced)
            named << QStringLiteral("connection %1 for %2 ms").arg(idle.first).arg(idle.second);
        const int unnamed = m_idleReplacedUnlogged - int(m_idleReplaced.size());
        if (unnamed > 0)
            named << QStringLiteral("%1 more").arg(unnamed);
        logWarning(QStringLiteral("Host channel: %1 connection(s) closed for newer ones: %2 are open already; "
                                  "silent longest: %3")
                       .arg(m_idleReplacedUnlogged)
                       .arg(MaxConnections)
                       .arg(named.join(QStringLiteral(", "))));
        m_idleReplacedUnlogged = 0;
        m_idleReplaced.clear();
        logged = true;
    }
    const auto connections = m_connections.values(); // the log line reaches other code
    for (const ConnectionPtr& conn : connections)
        logged = logUnsentOf(conn) || logged;
    if (logged)
        m_summaryTimer->start(1000);
}

void CopyDataChannel::readAndProcess(const ConnectionPtr& conn)
{
    if (conn->closed || !conn->socket)
        return;
    // Qt does not emit readyRead again while its slot runs, and handling a frame may nest a send that
    // waits: bytes that came meanwhile are taken here, or they would wait for the peer's next write.
    do {
        if (conn->socket->bytesAvailable() > 0) {
            conn->frames.append(conn->socket->readAll());
            conn->heardAt = now();
            if (closeIfHeldTooMuch(conn, "sends more than the %1 bytes held for records not yet handled"))
                return;
        }
        takeFrames(conn);
    } while (!conn->closed && conn->socket && conn->socket->bytesAvailable() > 0);
    serveQueued();
}

void CopyDataChannel::serveOthers(WindowHandle busy)
{
    if (m_server->isListening() && (m_server->hasPendingConnections() || m_server->waitForNewConnection(0)))
        onNewConnection();
    const auto connections = m_connections.values();
    for (const ConnectionPtr& other : connections) {
        if (other->handle == busy || other->closed || !other->socket)
            continue;
        if (other->socket->bytesAvailable() > 0 || other->socket->waitForReadyRead(0))
            readAndProcess(other);
    }
}

void CopyDataChannel::takeFrames(const ConnectionPtr& conn)
{
    while (!conn->closed) {
        HostFrame frame;
        QString reason;
        const HostFrameReader::Result got = conn->frames.next(frame, &reason);
        if (got == HostFrameReader::NeedMore)
            break;
        if (got == HostFrameReader::Malformed) {
            dropConnection(conn, reason);
            return;
        }
        if (frame.kind == FrameResult) {
            for (auto it = conn->unanswered.begin(); it != conn->unanswered.end(); ++it) {
                if (it->first == frame.serial) {
                    conn->unanswered.erase(it);
                    break;
                }
            }
            if (conn->waiting.remove(frame.serial))
                conn->results.insert(frame.serial, frame.value);
            // else: a posted frame's answer, or one that came after its send gave up waiting.
            if (conn->stalled) {
                conn->stalled = false;
                logUnsentOf(conn);
                Vantor::LogHandler::getInstance()->reportInfo(
                    QStringLiteral("Host channel: connection %1 answers again").arg(conn->handle));
            }
        } else {
            conn->introduced = true;
            conn->queuedBytes += frame.data.size();
            conn->queued.push_back(std::move(frame));
        }
    }
}

void CopyDataChannel::serveQueued()
{
    // Each handled record may send and wait, and the wait comes back here: the depth stays bounded
    // by the nesting limit whatever a host floods, and what is queued is taken up by the level that
    // returns. Connections take turns, each in its own order. A long queue is handled a slice at a
    // time, so the window and the hosts not yet read are served in between.
    QElapsedTimer slice;
    slice.start();
    bool served = true;
    while (served && m_nesting < MaxNestedRecords) {
        if (slice.elapsed() >= ServeSliceMs) {
            scheduleServe();
            return;
        }
        served = false;
        const auto connections = m_connections.values();
        for (const ConnectionPtr& conn : connections) {
            if (m_nesting >= MaxNestedRecords)
                break;
            if (conn->closed || conn->queued.empty())
                continue;
            HostFrame frame = std::move(conn->queued.front());
            conn->queued.pop_front();
            conn->queuedBytes -= frame.data.size();
            CopyDataStruct data;
            data.dwData = frame.value;
            data.data = std::move(frame.data);
            ++m_nesting;
            ++conn->handling;
            dispatchData(conn, frame.serial, frame.wParam, data);
            --conn->handling;
            --m_nesting;
            served = true;
            if (conn->hungUp && !conn->closed && conn->queued.empty())
                dropConnection(conn, QString());
        }
    }
}

void CopyDataChannel::scheduleServe()
{
    if (m_serveScheduled)
        return;
    m_serveScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_serveScheduled = false;
            serveQueued();
        },
        Qt::QueuedConnection);
}

void CopyDataChannel::dispatchData(const ConnectionPtr& conn, quint32 serial, quint64 wParam,
                                   const CopyDataStruct& data)
{
    qint64 result = 0;
    if (m_receiver) {
        try {
            result = m_receiver(wParam, data);
        } catch (const std::exception& e) {
            Vantor::LogHandler::getInstance()->reportError(
                QStringLiteral("Host channel: handling a record failed: %1").arg(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            Vantor::LogHandler::getInstance()->reportError(QStringLiteral("Host channel: handling a record failed"));
        }
    }
    // The sender is blocked until this arrives, even when the handler failed.
    if (!conn->closed && conn->socket && conn->socket->state() == QLocalSocket::ConnectedState)
        writeTo(conn, resultFrame(serial, result));
}

CopyDataChannel::ConnectionPtr CopyDataChannel::sendTarget(WindowHandle peer, const CopyDataStruct& data)
{
    if (!isWindow(peer))
        return nullptr;
    if (static_cast<quint64>(data.data.size()) > MaxRecordBytes) {
        logWarning(QStringLiteral("Host channel: record of %1 bytes not sent, above the limit").arg(data.data.size()));
        return nullptr;
    }
    ConnectionPtr conn = m_connections.value(peer);
    if (conn->stalled) {
        ++conn->unsentUnlogged;
        logRefusedSoon();
        return nullptr;
    }
    return conn;
}

bool CopyDataChannel::logUnsentOf(const ConnectionPtr& conn)
{
    if (conn->unsentUnlogged == 0)
        return false;
    logWarning(QStringLiteral("Host channel: %1 record(s) not sent to connection %2: it has not answered an earlier one")
                   .arg(conn->unsentUnlogged)
                   .arg(conn->handle));
    conn->unsentUnlogged = 0;
    return true;
}

quint32 CopyDataChannel::writeData(const ConnectionPtr& conn, quint64 wParam, const CopyDataStruct& data)
{
    const quint32 serial = conn->nextSerial++;
    QByteArray frame;
    frame.reserve(DataHeaderSize + data.data.size());
    frame.append(static_cast<char>(FrameData));
    appendBig(frame, serial);
    appendBig(frame, wParam);
    appendBig(frame, data.dwData);
    appendBig(frame, static_cast<quint32>(data.data.size()));
    frame.append(data.data);

    conn->unanswered.emplace_back(serial, now());
    if (!m_stallTimer->isActive())
        armStallTimer();
    writeTo(conn, frame);
    return serial;
}

void CopyDataChannel::writeTo(const ConnectionPtr& conn, const QByteArray& bytes)
{
    conn->socket->write(bytes);
    conn->socket->flush();
    closeIfHeldTooMuch(conn, "leaves unread more than the %1 bytes held for records");
}

bool CopyDataChannel::closeIfHeldTooMuch(const ConnectionPtr& conn, const char* what)
{
    if (heldBytes() <= m_heldLimit)
        return false;
    logWarning(QStringLiteral("Host channel: connection %1 %2; connection closed")
                   .arg(conn->handle)
                   .arg(QString::fromLatin1(what).arg(m_heldLimit)));
    dropConnection(conn, QString());
    return true;
}

bool CopyDataChannel::postCopyData(WindowHandle peer, quint64 wParam, const CopyDataStruct& data)
{
    const ConnectionPtr conn = sendTarget(peer, data);
    if (!conn)
        return false;
    writeData(conn, wParam, data);
    return !conn->closed;
}

bool CopyDataChannel::sendCopyData(WindowHandle peer, quint64 wParam, const CopyDataStruct& data, qint64* result)
{
    const ConnectionPtr conn = sendTarget(peer, data);
    if (!conn)
        return false;
    const quint32 serial = writeData(conn, wParam, data);
    conn->waiting.insert(serial);

    for (;;) {
        readAndProcess(conn); // handles the peer's own records nested, as a blocked send does
        auto it = conn->results.find(serial);
        if (it != conn->results.end()) {
            if (result)
                *result = it.value();
            conn->results.erase(it);
            return true;
        }
        // A stall is logged where it is found.
        if (conn->closed || !conn->socket || conn->socket->state() != QLocalSocket::ConnectedState ||
            conn->stalled) {
            conn->waiting.remove(serial);
            return false;
        }
        // Connections whose records are being handled further down get no readyRead meanwhile.
        serveOthers(peer);
        if (conn->closed || !conn->socket)
            continue;
        // The event loop turns while we wait: the window stays alive, other hosts are answered, and
        // the stall timer ends the wait.
        if (conn->socket->bytesAvailable() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void CopyDataChannel::armStallTimer()
{
    qint64 oldest = -1;
    if (m_sendTimeout >= 0) {
        for (const ConnectionPtr& conn : qAsConst(m_connections))
            if (!conn->unanswered.empty() && (oldest < 0 || conn->unanswered.front().second < oldest))
                oldest = conn->unanswered.front().second;
    }
    if (oldest < 0) {
        m_stallTimer->stop();
        return;
    }
    const qint64 due = oldest + m_sendTimeout - now();
    m_stallTimer->start(static_cast<int>(qBound<qint64>(0, due, std::numeric_limits<int>::max())));
}

void CopyDataChannel::checkStalls()
{
    const qint64 now = this->now();
    if (m_sendTimeout >= 0) {
        const auto connections = m_connections.values(); // the log line reaches other code
        for (const ConnectionPtr& conn : connections) {
            if (conn->closed || conn->unanswered.empty() || now - conn->unanswered.front().second < m_sendTimeout)
                continue;
            // Waiting again for each of its queued records would hold them all for the timeout each.
            logWarning(QStringLiteral("Host channel: no answer from connection %1 within %2 ms; sends to it fail at "
                                      "once until it answers")
                           .arg(conn->handle)
                           .arg(m_sendTimeout));
            conn->stalled = true;
            conn->unanswered.clear();
        }
    }
    armStallTimer();
}

void CopyDataChannel::dropConnection(const ConnectionPtr& conn, const QString& reason)
{
    if (!reason.isEmpty())
        logWarning(QStringLiteral("Host channel: malformed data from connection %1 (%2); connection closed")
                       .arg(conn->handle)
                       .arg(reason));
    logUnsentOf(conn);
    const bool wasOpen = !conn->closed;
    conn->closed = true;
    conn->frames = HostFrameReader();
    conn->queued.clear();
    conn->queuedBytes = 0;
    conn->waiting.clear();
    conn->unanswered.clear();
    m_connections.remove(conn->handle);
    if (wasOpen && conn->socket) {
        QLocalSocket* socket = conn->socket;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}
