/*
 * Reads and sets the mute state of the default sink by running pactl and waiting for it, so each
 * query or change blocks the calling thread. The constructor finds the program and asks for the
 * state once; only a usable answer makes the service available. From then on queryMuted() and
 * setMuted() both go through runPactl(), and the flag in the base class holds the last state known
 * to have been reached.
 */
#include "pactl_system_mute.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

namespace {
Q_LOGGING_CATEGORY(lcSystemMute, "tarvo.system_mute")

const QString kDefaultSink = QStringLiteral("@DEFAULT_SINK@");
// Applies to starting and to finishing separately, so a single call can wait for about twice this
// long.
constexpr int kTimeoutMs = 3000;
} // namespace

PactlSystemMute::PactlSystemMute(QObject *parent)
    : SystemMuteService(QStringLiteral("system_mute"), parent),
      _pactl(QStandardPaths::findExecutable(QStringLiteral("pactl"))) {
    if (_pactl.isEmpty())
        return;
    const std::optional<bool> muted = queryMuted();
    if (!muted)
        return;
    // The base class version is called to record the state just read; the override would run pactl
    // again.
    SystemMuteService::setMuted(*muted);
    setAvailable(true);
}

bool PactlSystemMute::isMuted() const {
    if (!available())
        return SystemMuteService::isMuted();
    // Asks pactl each time, since other programs can change the mute state too; if the query
    // fails, the last recorded flag is the answer.
    return queryMuted().value_or(SystemMuteService::isMuted());
}

void PactlSystemMute::setMuted(bool muted) {
    if (!available()) {
        SystemMuteService::setMuted(muted);
        return;
    }
    // The flag follows only after pactl succeeds, so a failed change leaves the last recorded
    // state in place.
    if (runPactl({QStringLiteral("set-sink-mute"), kDefaultSink, muted ? QStringLiteral("1") : QStringLiteral("0")}))
        SystemMuteService::setMuted(muted);
}

std::optional<bool> PactlSystemMute::queryMuted() const {
    const std::optional<QByteArray> out = runPactl({QStringLiteral("get-sink-mute"), kDefaultSink});
    if (!out)
        return std::nullopt;
    // "Mute: yes" / "Mute: no" (the C locale is forced, so the words are English).
    const QByteArray line = out->trimmed();
    if (line == "Mute: yes")
        return true;
    if (line == "Mute: no")
        return false;
    qCWarning(lcSystemMute) << "unexpected answer from pactl:" << line.left(200);
    return std::nullopt;
}

std::optional<QByteArray> PactlSystemMute::runPactl(const QStringList &arguments) const {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    // Keeps error output apart from the answer, which queryMuted() compares as a whole line.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(_pactl, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(kTimeoutMs)) {
        qCWarning(lcSystemMute) << "could not start pactl:" << process.errorString();
        return std::nullopt;
    }
    if (!process.waitForFinished(kTimeoutMs)) {
        qCWarning(lcSystemMute) << "pactl did not answer in time";
        process.kill();
        // Gives the killed process up to a second to end before the QProcess object is destroyed.
        process.waitForFinished(1000);
        return std::nullopt;
    }
    // The exit status is tested first because the exit code means something only after a normal
    // exit.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qCWarning(lcSystemMute) << "pactl failed:" << process.readAllStandardError().trimmed().left(200);
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}
