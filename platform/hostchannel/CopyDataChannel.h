#pragma once

// The copy-data transport between the viewer and an embedding
// host: the viewer listens on a per-user local socket named after its window title, each host
// connection is a "window" with an opaque handle, and a send either returns at once (a post) or
// returns once the peer has handled the record, handling whatever the peer sends meanwhile (nested),
// as a synchronous window message does. The nesting is bounded: a record that arrives while
// MaxNestedRecords are being handled waits in its connection's queue and is handled, in arrival
// order, once one of them has returned.
//
// A peer that leaves a frame of ours without a result for the send timeout (unread or unanswered)
// counts as stalled: what is sent to it then fails at once, logged (the first at once, the rest summed up
// once a second), until a result comes from it again. No wait for one peer holds the event loop, so the window and the other hosts go on.
//
// Frames (all numbers big-endian):
//   hello  (viewer to host, once on connect): u8 1, u32 protocol version, u64 the host's handle
//   data   (both ways): u8 2, u32 serial, u64 wParam, i64 dwData, u32 byte count, the bytes
//   result (answer to a data frame): u8 3, u32 serial of that data frame, i64 result
// A frame that is malformed or larger than the cap closes the connection, and so does a connection
// whose bytes push what the channel holds (records not yet handled, frames not yet read by the peer)
// past its limit. With an introduction timeout set, a connection that has not sent a whole data frame
// within it is closed, and so is the oldest such connection when one more arrives at the limit; when
// every open one has introduced itself, the one silent longest gives way instead, if it has been silent
// for the timeout, has nothing under way and is not the peer.

#include "hostchannel/HostFrameReader.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QElapsedTimer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QTimer;

// What a window receives with a copy-data message: the sender's id and the bytes (cbData = size).
struct CopyDataStruct
{
    qint64 dwData = 0;
    QByteArray data;
};

// Names one connected host; 0 names none.
using WindowHandle = quint64;

class CopyDataChannel : public QObject
{
    Q_OBJECT
public:
    // Receives one record; its return value goes back to the sender as the send's result.
    using Receiver = std::function<qint64(quint64 wParam, const CopyDataStruct& data)>;

    static constexpr quint8 FrameHello = HostFrameReader::FrameHello;
    static constexpr quint8 FrameData = HostFrameReader::FrameData;
    static constexpr quint8 FrameResult = HostFrameReader::FrameResult;
    static constexpr quint32 ProtocolVersion = 1;
    static constexpr int DataHeaderSize = HostFrameReader::DataHeaderSize;
    static constexpr int ResultFrameSize = HostFrameReader::ResultFrameSize;
    static constexpr int HelloFrameSize = HostFrameReader::HelloFrameSize;
    // Larger records are refused on sending and close the connection on receiving.
    static constexpr quint32 MaxRecordBytes = HostFrameReader::MaxRecordBytes;
    // Records handled inside one another at most (each waits inside a send of its own).
    static constexpr int MaxNestedRecords = 8;
    // Bytes held at most, over all connections, for frames not yet whole, records not yet handled and
    // frames the peer has not yet read.
    static constexpr qint64 DefaultHeldLimit = 2 * qint64(MaxRecordBytes);
    // Connections open at once; one more is closed as soon as it is accepted, and logged. Keeps the
    // descriptors well inside the usual per-process limit of 1024.
    static constexpr int MaxConnections = 256;

    // Socket path for a window title: the temporary folder, "/nerio3d-", the user id, "-" and the first
    // 32 hex digits (lower case) of the SHA-256 of the title's UTF-8 bytes.
    static QString socketPathForTitle(const QString& title);

    explicit CopyDataChannel(QObject* parent = nullptr);
    ~CopyDataChannel() override;

    // Listens on path, readable and writable by this user only. Fails when another live server
    // already answers there; a stale socket file left by a crashed viewer is replaced.
    bool listen(const QString& path);
    void close();
    bool isListening() const;
    QString serverPath() const;

    void setReceiver(Receiver receiver);

    // True while the connection with that handle is open.
    bool isWindow(WindowHandle handle) const;

    // Sends one record and returns once the peer's result arrives, running the event loop meanwhile;
    // false when there is no such peer, the record is too large, the peer goes away, the wait runs
    // out or the peer has stalled.
    bool sendCopyData(WindowHandle peer, quint64 wParam, const CopyDataStruct& data, qint64* result = nullptr);
    // Sends one record without waiting for its result, which is awaited in the background; false
    // when there is no such peer, the record is too large or the peer has stalled.
    bool postCopyData(WindowHandle peer, quint64 wParam, const CopyDataStruct& data);

    // How long a frame of ours may go without its result before its peer counts as stalled, in ms;
    // -1 waits as long as the peer stays connected.
    void setSendTimeout(int ms);
    // How long a new connection may stay without sending a whole data frame, its introduction, in ms;
    // past it the connection is closed. While it is set, a connection arriving at the limit takes the
    // place of the oldest one not yet introduced instead of being refused or, when all have introduced
    // themselves, of the one that has sent nothing for longest, at least this long, and has nothing
    // under way (see mayGiveWay). -1 (the default) keeps every connection however long it stays silent.
    void setIntroductionTimeout(int ms);
    // Names the connection the viewer sends to, asked whenever room is made: it keeps its place however
    // long it is idle, as an embedding host may be for hours.
    void setPeer(std::function<WindowHandle()> peer);

    // The channel's clock in ms, for every timeout and silence it measures; tests move one by hand.
    // The timers still wake it in real time. Without one, the time since the channel was made.
    void setClock(std::function<qint64()> now);

    int connectionCount() const;

    // What heldBytes() may reach before the connection whose bytes pass it is closed.
    void setHeldLimit(qint64 bytes);
    // Bytes held now for frames not yet whole, records waiting to be handled and frames written and
    // not yet read by their peer.
    qint64 heldBytes() const;

private:
    struct Connection;
    using ConnectionPtr = std::shared_ptr<Connection>;

    void onNewConnection();
    void refuseConnection(QLocalSocket* socket);
    // Closes a connection to make room for a new one: the oldest that has not introduced itself, else
    // the one silent longest that may give way; false when none may.
    bool makeRoom();
    bool closeOldestSilent();
    bool closeLongestIdle();
    // True when conn, introduced, may be closed for a newer connection: silent for the introduction
    // timeout, not the peer, and nothing under way (a record of it handled or queued, a frame of ours
    // waiting for its result, bytes of it not yet read).
    bool mayGiveWay(const ConnectionPtr& conn, qint64 now, WindowHandle peer) const;
    // Bytes of conn waiting to be read, by the socket or still by the system.
    bool hasUnread(const ConnectionPtr& conn) const;
    // Closes the connections that have not introduced themselves within the timeout.
    void closeSilent();
    void armIntroductionTimer();
    // True while conn is silent: no whole data frame yet, nor bytes that may hold one waiting unread.
    bool isSilent(const ConnectionPtr& conn) const;
    // Logs what was refused since the last line: connections past the limit, connections closed without
    // an introduction, and the records of each stalled connection (logUnsentOf, which says whether there
    // were any); the first at once, the rest summed up once a second.
    void logRefused();
    void logRefusedSoon();
    bool logUnsentOf(const ConnectionPtr& conn);
    void readAndProcess(const ConnectionPtr& conn);
    // Accepts new hosts and handles what every connection but busy has sent.
    void serveOthers(WindowHandle busy);
    // Takes the whole frames out of what conn has received: results are filed, records queued.
    void takeFrames(const ConnectionPtr& conn);
    // Handles queued records of every connection, oldest first, while the nesting allows.
    void serveQueued();
    void scheduleServe();
    void dispatchData(const ConnectionPtr& conn, quint32 serial, quint64 wParam, const CopyDataStruct& data);
    // The connection to send to, or none (logged where the reason is the record or a stall).
    ConnectionPtr sendTarget(WindowHandle peer, const CopyDataStruct& data);
    // Writes a data frame and starts waiting for its result; returns its serial.
    quint32 writeData(const ConnectionPtr& conn, quint64 wParam, const CopyDataStruct& data);
    // Writes bytes to the peer; a peer that leaves too much unread is closed.
    void writeTo(const ConnectionPtr& conn, const QByteArray& bytes);
    // Closes conn, logged with what it does ("%1" is the limit), once the bytes held pass the limit.
    bool closeIfHeldTooMuch(const ConnectionPtr& conn, const char* what);
    // Marks peers whose oldest frame has waited the send timeout as stalled.
    void checkStalls();
    void armStallTimer();
    void dropConnection(const ConnectionPtr& conn, const QString& reason);
    qint64 now() const;

    QLocalServer* m_server = nullptr;
    QHash<WindowHandle, ConnectionPtr> m_connections;
    WindowHandle m_nextHandle = 1;
    Receiver m_receiver;
    int m_sendTimeout = -1;
    int m_introductionTimeout = -1;
    int m_nesting = 0; // records being handled inside one another now
    qint64 m_heldLimit = DefaultHeldLimit;
    bool m_serveScheduled = false;
    QElapsedTimer m_clock;          // now(), unless a clock is set
    std::function<qint64()> m_now;
    QTimer* m_stallTimer = nullptr; // due when the oldest frame without a result has waited the timeout
    QTimer* m_introductionTimer = nullptr; // due when the oldest silent connection has had its time
    QTimer* m_summaryTimer = nullptr; // running for a second after a line of refusals
    int m_refusedUnlogged = 0;
    int m_silentClosedUnlogged = 0;  // silent past the introduction timeout
    int m_silentReplacedUnlogged = 0; // silent, and closed for a newer connection at the limit
    // Introduced, silent longest and closed for a newer connection: how many, and the first few of them
    // (handle, ms silent) for the log line.
    int m_idleReplacedUnlogged = 0;
    std::vector<std::pair<WindowHandle, qint64>> m_idleReplaced;
    std::function<WindowHandle()> m_peer;
};
