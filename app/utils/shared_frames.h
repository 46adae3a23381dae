#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

#include "app_export.h"

// Pictures of a theme page handed from the web engine's helper to the app
// in shared memory instead of through the pipe (see web_helper_protocol.h,
// "sharedFrames"): the helper keeps, for each view, a buffer of kSlots
// pictures in an anonymous memory file that can neither shrink nor grow
// (sealed), writes a picture into a slot the app does not hold and names the
// slot in view.frame; the app maps the buffer read-only through the
// helper's /proc entry (the helper is its child), shows the slot's pixels
// where they lie and hands the slot back (view.release) once nothing of it
// is shown any longer. A picture thus crosses once, from the helper's
// drawing to the slot; the app's texture is made straight from the slot.
namespace SharedFrames {

// Pictures per buffer: the one shown, one on its way, one being written.
inline constexpr int kSlots = 3;

// The helper's side: a sealed memory file of kSlots slots of `slotBytes`,
// mapped for writing.
class TARVO_APP_EXPORT Buffer {
public:
    // Null when the system offers no sealed memory files or the memory is
    // not there.
    static std::unique_ptr<Buffer> create(qsizetype slotBytes);
    ~Buffer();
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;

    int fd() const { return _fd; }
    // The memory file's inode: the app checks that the file it opened is
    // this one (a file descriptor number can be reused).
    quint64 inode() const { return _inode; }
    qsizetype slotBytes() const { return _slotBytes; }
    qsizetype totalBytes() const { return _slotBytes * kSlots; }
    uchar *slot(int index) const { return _data + qsizetype(index) * _slotBytes; }

private:
    Buffer() = default;
    int _fd = -1;
    quint64 _inode = 0;
    qsizetype _slotBytes = 0;
    uchar *_data = nullptr;
};

// The app's side: a helper's buffer mapped read-only, unmapped when the last
// picture over it goes.
class TARVO_APP_EXPORT Mapping {
public:
    // Opens file descriptor `fd` of process `pid` (a child of this one) and
    // maps it, when it is the sealed memory file `inode` of at least `bytes`
    // bytes; null otherwise, with the reason in `error`.
    static std::shared_ptr<const Mapping> open(qint64 pid, int fd, quint64 inode, qsizetype bytes, QString *error);
    ~Mapping();
    Mapping(const Mapping &) = delete;
    Mapping &operator=(const Mapping &) = delete;

    const uchar *data() const { return _data; }
    qsizetype size() const { return _size; }

    // A picture over the mapped bytes at `offset` (no copy; read-only):
    // `released` runs, on the thread that lets go of it, when the last
    // copy of the picture is gone. Null for a picture that does not lie
    // inside the mapping (and `released` runs at once).
    QImage picture(qsizetype offset, int width, int height, qsizetype stride, std::function<void()> released) const;

private:
    Mapping() = default;
    const uchar *_data = nullptr;
    qsizetype _size = 0;
    // Pictures keep their mapping.
    std::weak_ptr<const Mapping> _self;
};

} // namespace SharedFrames
