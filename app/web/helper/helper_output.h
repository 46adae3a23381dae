#pragma once

#include <QByteArray>
#include <QCborMap>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// The helper's standard output: messages are framed on the calling thread
// and written by a thread of their own, so the UI thread never waits for the
// app to read. A frame of a view that is still waiting to be written is
// replaced by that view's newer frame (the app only ever wants the latest).
class HelperOutput {
public:
    // Writes to `fd` (made non-blocking); the writer starts at once.
    explicit HelperOutput(int fd);
    // Stops the writer: what is queued is still written as long as the pipe
    // takes it within a second, then the rest is dropped.
    ~HelperOutput();

    HelperOutput(const HelperOutput &) = delete;
    HelperOutput &operator=(const HelperOutput &) = delete;

    void send(const QCborMap &message);
    // A view's picture, framed (WebHelperProtocol::encodeFrame); replaces a
    // frame of the same view still queued. The bytes are shared, not copied:
    // the caller's buffer can be filled again without a new allocation once
    // the writer is done with it.
    void sendFrame(qint64 view, const QByteArray &framed);

private:
    struct Item {
        QByteArray bytes;
        qint64 frameOf = -1;  // the view of a frame, -1 for other messages
        bool isFrame = false;
    };

    void enqueue(Item item);
    void run();
    // Writes all of `bytes`; false when the pipe broke or stopping timed out.
    bool writeAll(const QByteArray &bytes);

    int _fd;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Item> _queue;
    bool _stopping = false;
    bool _broken = false;
    std::thread _thread;
};
