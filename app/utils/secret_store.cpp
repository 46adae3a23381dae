/*
 * Keeps named secrets in the desktop keychain or in one file per key. Each operation checks the
 * key, asks backend() which way to go and, for the keychain, awaits a job. The file is also the
 * fallback: read looks there when the keychain gives nothing, write goes there when the keychain
 * refuses, and remove clears both places. The choice of backend is shared by the whole process.
 */
#include "secret_store.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <fcntl.h>
#include <memory>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include "core_log.h"

namespace {

const QString kService = QStringLiteral("Tarvo");
// Empty until backend() first decides or setBackend() pins a value.
std::optional<SecretStore::Backend> g_backend;

bool secretServiceRuns() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus no service can be reached, which leads backend() to the file.
    if (!bus.isConnected() || !bus.interface())
        return false;
    for (const QString &name : {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
                                QStringLiteral("org.kde.kwalletd5")}) {
        // Only a name that has an owner at this moment counts, and one of the three is enough.
        if (bus.interface()->isServiceRegistered(name))
            return true;
    }
    return false;
}

QString checkedKey(const QString &key) {
    // The key becomes a file name, so slashes are refused, and the first character rules out "..",
    // and hidden names. The length is 1 to 64: one character plus up to 63.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.-]{0,63}$"));
    if (!valid.match(key).hasMatch())
        throw std::runtime_error("not a valid secret name");
    return key;
}

QString filePath(const QString &key) { return QDir(SecretStore::fileFolder()).filePath(checkedKey(key)); }

std::optional<QString> readFile(const QString &key) {
    QFile file(filePath(key));
    // A missing file means that no secret is stored; one that exists but cannot be opened throws,
    // so callers can tell the two apart.
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the secret file cannot be read");
    return QString::fromUtf8(file.readAll());
}

// Writes a temporary file beside the target and renames it over the target, so a reader finds the
// old secret or the new one, never a half. A failure before the rename leaves the old secret as it
// was.
void writeFile(const QString &key, const QString &value) {
    const QString folder = SecretStore::fileFolder();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("the secret folder cannot be created");
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QByteArray target = QFile::encodeName(filePath(key));
    const QByteArray temp = target + ".tmp";
    ::unlink(temp.constData());
    // O_EXCL needs a free name, hence the unlink of a leftover before it. As the file is always
    // new, it has its narrow mode before the first byte is written.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("the secret file cannot be written");
    const QByteArray bytes = value.toUtf8();
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write() may take only a part: if 4 of 10 bytes go through, the next round offers the
        // other 6. An error ends the loop with done short of the size, which makes ok false.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    // The content is synced before the rename, so that the final name does not come to point at
    // data that has not reached the disk.
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        throw std::runtime_error("the secret file cannot be written");
    }
}

void removeFile(const QString &key) { QFile::remove(filePath(key)); }

} // namespace

SecretStore::Backend SecretStore::backend() {
    if (!g_backend) {
        // Another value, or none, leaves the decision to the look at the session bus.
        const QByteArray forced = qgetenv("TARVO_SECRET_BACKEND");
        if (forced == "file")
            g_backend = Backend::File;
        else if (forced == "keychain")
            g_backend = Backend::Keychain;
        else
            g_backend = secretServiceRuns() ? Backend::Keychain : Backend::File;
    }
    return *g_backend;
}

void SecretStore::setBackend(std::optional<Backend> backend) { g_backend = backend; }

QString SecretStore::fileFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tarvo/secrets");
}

QCoro::Task<std::optional<QString>> SecretStore::read(const QString &key) {
    // Checked for the keychain too, so both backends accept the same names. In this coroutine the
    // exception reaches the caller when the task is awaited.
    checkedKey(key);
    if (backend() == Backend::Keychain) {
        std::unique_ptr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(kService));
        // The job would otherwise delete itself after finishing, while the unique_ptr owns it and
        // its error and text are still to be read.
        job->setAutoDelete(false);
        job->setKey(key);
        job->start();
        co_await qCoro(job.get(), &QKeychain::Job::finished);
        if (job->error() == QKeychain::NoError)
            co_return job->textData();
        // A missing entry is an ordinary answer and is not logged; either way the file is tried
        // next.
        if (job->error() != QKeychain::EntryNotFound)
            qCWarning(lcCore).noquote() << "keychain read failed:" << job->errorString();
        // A secret written while the keychain was unavailable sits in the file.
    }
    co_return readFile(key);
}

QCoro::Task<> SecretStore::write(const QString &key, const QString &value) {
    checkedKey(key);
    if (backend() == Backend::Keychain) {
        std::unique_ptr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(kService));
        job->setAutoDelete(false);
        job->setKey(key);
        job->setTextData(value);
        job->start();
        co_await qCoro(job.get(), &QKeychain::Job::finished);
        if (job->error() == QKeychain::NoError) {
            // An older copy left in the file would come back from read() whenever the keychain
            // read fails.
            removeFile(key);
            co_return;
        }
        qCWarning(lcCore).noquote() << "keychain write failed, keeping the secret in the private file:" << job->errorString();
    }
    // Reached with the file backend and after a failed keychain write; an error here goes on to
    // the caller.
    writeFile(key, value);
}

QCoro::Task<> SecretStore::remove(const QString &key) {
    checkedKey(key);
    if (backend() == Backend::Keychain) {
        std::unique_ptr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(kService));
        job->setAutoDelete(false);
        job->setKey(key);
        job->start();
        co_await qCoro(job.get(), &QKeychain::Job::finished);
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
            qCWarning(lcCore).noquote() << "keychain delete failed:" << job->errorString();
    }
    // Done for both backends, because write() may have fallen back to the file, and read() would
    // find that copy again.
    removeFile(key);
}
