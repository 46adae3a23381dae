/*
 * Allocates frame memory that one process writes and another maps read-only, without copying
 * pixels. Buffer::create makes the sealed file and maps it for writing; Mapping::open reaches the
 * same file through /proc, checks it and maps it; Mapping::picture then wraps a range of it in a
 * QImage. A heap-allocated Lease ties each such image to its mapping, so the memory stays mapped
 * until the last image copy is gone.
 */
#include "shared_frames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SharedFrames {

namespace {
// Writing is left unsealed because slots are filled again and again; F_SEAL_SEAL stops further
// seals from being added.
constexpr int kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

// What a picture over a mapping holds: the mapping, and what to do when it
// goes.
struct Lease {
    std::shared_ptr<const Mapping> mapping;
    std::function<void()> released;
};

void endLease(void *info) {
    auto *lease = static_cast<Lease *>(info);
    // The callback runs before the lease is deleted, so the mapping still exists while it runs.
    if (lease->released)
        lease->released();
    delete lease;
}
} // namespace

std::unique_ptr<Buffer> Buffer::create(qsizetype slotBytes) {
    if (slotBytes <= 0)
        return nullptr;
    const int fd = ::memfd_create("tarvo-frames", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<Buffer> buffer(new Buffer);
    buffer->_fd = fd;
    buffer->_slotBytes = slotBytes;
    struct stat info {};
    // The size must be set before sealing, since F_SEAL_GROW would refuse it afterwards. On
    // failure the buffer's destructor closes the descriptor.
    if (::ftruncate(fd, off_t(buffer->totalBytes())) != 0 || ::fcntl(fd, F_ADD_SEALS, kSeals) != 0 ||
        ::fstat(fd, &info) != 0)
        return nullptr;
    buffer->_inode = quint64(info.st_ino);
    void *data = ::mmap(nullptr, size_t(buffer->totalBytes()), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED)
        return nullptr;
    buffer->_data = static_cast<uchar *>(data);
    return buffer;
}

Buffer::~Buffer() {
    if (_data)
        ::munmap(_data, size_t(totalBytes()));
    if (_fd >= 0)
        ::close(_fd);
}

std::shared_ptr<const Mapping> Mapping::open(qint64 pid, int fd, quint64 inode, qsizetype bytes, QString *error) {
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::shared_ptr<const Mapping>();
    };
    if (pid <= 0 || fd < 0 || bytes <= 0)
        return fail(QStringLiteral("no buffer named"));
    const QByteArray path = QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd).toLocal8Bit();
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return fail(QStringLiteral("cannot open %1: %2").arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(errno))));
    struct stat info {};
    // A file without seal support gives -1, which has every bit set, so the sign is tested before
    // the F_SEAL_SHRINK bit.
    const int seals = ::fcntl(file, F_GET_SEALS);
    // The file must be the one named, and unable to shrink under the
    // mapping (reading past its end would end the app).
    const bool ok = ::fstat(file, &info) == 0 && quint64(info.st_ino) == inode && S_ISREG(info.st_mode) &&
                    info.st_size >= off_t(bytes) && seals >= 0 && (seals & F_SEAL_SHRINK);
    if (!ok) {
        ::close(file);
        return fail(QStringLiteral("the file is not the sealed buffer named"));
    }
    void *data = ::mmap(nullptr, size_t(bytes), PROT_READ, MAP_SHARED, file, 0);
    ::close(file);
    if (data == MAP_FAILED)
        return fail(QStringLiteral("cannot map the buffer: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    std::shared_ptr<Mapping> mapping(new Mapping);
    mapping->_data = static_cast<const uchar *>(data);
    mapping->_size = bytes;
    // Weak, because a shared pointer to itself would keep the mapping alive for good.
    mapping->_self = mapping;
    return mapping;
}

Mapping::~Mapping() {
    if (_data)
        ::munmap(const_cast<uchar *>(_data), size_t(_size));
}

QImage Mapping::picture(qsizetype offset, int width, int height, qsizetype stride,
                        std::function<void()> released) const {
    // Dividing avoids overflow in stride * height. With 16000 bytes left and a stride of 400, 40
    // rows fit and 41 do not.
    const bool inside = width > 0 && height > 0 && stride >= qsizetype(width) * 4 && offset >= 0 &&
                        offset <= _size && (_size - offset) / stride >= height;
    if (!inside) {
        if (released)
            released();
        return {};
    }
    auto *lease = new Lease{_self.lock(), std::move(released)};
    return QImage(_data + offset, width, height, stride, QImage::Format_ARGB32_Premultiplied, endLease, lease);
}

} // namespace SharedFrames
