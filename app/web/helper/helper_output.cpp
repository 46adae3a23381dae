/*
 * Writes framed messages to a file descriptor from a thread of its own. send() and sendFrame()
 * queue their bytes under _mutex and wake run(), which takes one item at a time and passes it to
 * writeAll(). Once the destructor has set _stopping, or a failed write has set _broken, new
 * messages are dropped.
 */
#include "helper_output.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "utils/web_helper_protocol.h"

namespace {
// How long a stopping writer keeps trying to hand over what is queued.
constexpr auto kDrainTime = std::chrono::seconds(1);
// How often a writer waiting on a full pipe looks whether it should stop.
constexpr int kPollMs = 100;
} // namespace

HelperOutput::HelperOutput(int fd) : _fd(fd) {
    // With a blocking descriptor the writer could hang inside write() on a full pipe and not see
    // _stopping.
    const int flags = ::fcntl(_fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(_fd, F_SETFL, flags | O_NONBLOCK);
    _thread = std::thread([this] { run(); });
}

HelperOutput::~HelperOutput() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void HelperOutput::send(const QCborMap &message) { enqueue({WebHelperProtocol::encode(message), -1, false}); }

void HelperOutput::sendFrame(qint64 view, const QByteArray &framed) { enqueue({framed, view, true}); }

void HelperOutput::enqueue(Item item) {
    {
        std::lock_guard lock(_mutex);
        if (_broken || _stopping)
            return;
        if (item.isFrame) {
            // The newer picture takes the old one's place in the line: frame 3, result, frame 5
            // stays in that order when view 3 draws again. An item already being written has left
            // the queue and is not touched.
            for (Item &queued : _queue) {
                if (queued.isFrame && queued.frameOf == item.frameOf) {
                    queued.bytes = std::move(item.bytes);
                    return;
                }
            }
        }
        _queue.push_back(std::move(item));
    }
    _wake.notify_one();
}

void HelperOutput::run() {
    for (;;) {
        Item item;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // The queue is looked at, not _stopping, so what was queued before the stop is still
            // tried.
            if (_queue.empty())
                return;
            item = std::move(_queue.front());
            _queue.pop_front();
        }
        // Written without the lock, so senders do not wait for the pipe.
        if (!writeAll(item.bytes)) {
            std::lock_guard lock(_mutex);
            _broken = true;
            _queue.clear();
            return;
        }
    }
}

bool HelperOutput::writeAll(const QByteArray &bytes) {
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // The zero value means "not set": the time starts at the first full pipe seen after stopping.
    std::chrono::steady_clock::time_point deadline{};
    while (left > 0) {
        const ssize_t written = ::write(_fd, data, size_t(left));
        if (written > 0) {
            data += written;
            left -= written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        // The pipe is full: wait until the app reads, but not forever once
        // the helper is ending.
        {
            std::lock_guard lock(_mutex);
            if (_stopping) {
                const auto now = std::chrono::steady_clock::now();
                if (deadline == std::chrono::steady_clock::time_point{})
                    deadline = now + kDrainTime;
                else if (now >= deadline)
                    return false;
            }
        }
        // Returns when there is room or after kPollMs, so that _stopping is looked at again.
        pollfd pfd{_fd, POLLOUT, 0};
        ::poll(&pfd, 1, kPollMs);
        if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))
            return false;
    }
    return true;
}
