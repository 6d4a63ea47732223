#pragma once

#include "hostchannel/CopyDataChannel.h"

#include <QMap>
#include <QObject>

#include <functional>
#include <memory>

class Message;

// The process-wide channel to the embedding host: sends records to the host's connection and
// turns received records back into message objects.
class ProcessCommunication : public QObject
{
    Q_OBJECT
public:
    static ProcessCommunication* instance();

    // True when the host's side answered 0. False without a peer, with a peer that has gone away,
    // or when the send failed; nothing is sent or remembered then. The event loop runs meanwhile.
    bool sendMessage(std::shared_ptr<Message> msg);
    // Sends without waiting for the host's result: true when the record went out. A host that does
    // not answer it in time counts as stalled, and what is sent to it then fails at once (logged).
    bool postMessage(std::shared_ptr<Message> msg);

    // The message a record carries (the waiting request it answers, filled and marked replied, or
    // a new object), or an empty pointer when the record is dropped.
    std::shared_ptr<Message> receiveMessage(const CopyDataStruct* data);

    // One received record from start to end: receive it, leave answers to our own requests alone,
    // hand everything else to process, and post the object back when it still asks for a reply (the
    // record's own result does not wait for the reply's). Nothing thrown inside gets out.
    void handleRecord(const CopyDataStruct& data, const std::function<void(const std::shared_ptr<Message>&)>& process);

    // Opens the listening socket for the window title the host knows the viewer by.
    bool listen(const QString& windowTitle);
    void closeChannel();
    QString socketPath() const;
    // Where records from the host go; the main window's entry point in the viewer.
    void setRecordReceiver(std::function<void(const CopyDataStruct&)> receiver);
    // How long a record may wait for the host's result before the host counts as stalled, in ms
    // (10 s unless changed).
    void setSendTimeout(int ms);
    static constexpr int DefaultSendTimeout = 10000;
    // How long a new connection may stay without sending a whole record before it is closed, in ms
    // (5 s unless changed): connections that never say anything must not fill the places of hosts.
    void setIntroductionTimeout(int ms);
    static constexpr int DefaultIntroductionTimeout = 5000;

    quint64 wParamValue = 0;
    // The host the last InitCommMsg names: what the viewer sends goes to it, and its connection is never
    // closed to make room for newer ones.
    WindowHandle peerWindow = 0;
    QMap<int, std::shared_ptr<Message>> pending;

private:
    ProcessCommunication();
    CopyDataChannel* channel();
    bool send(const std::shared_ptr<Message>& msg, bool waitForResult);

    CopyDataChannel* m_channel = nullptr;
    std::function<void(const CopyDataStruct&)> m_receiver;
    int m_sendTimeout = DefaultSendTimeout;
    int m_introductionTimeout = DefaultIntroductionTimeout;
};
