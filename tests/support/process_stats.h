#pragma once

// What the benchmarks read of processes from /proc: a process and the
// processes below it (the web engine's helpers), and their processor time.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <functional>
#include <unistd.h>

namespace ProcessStats {

// The fields of /proc/<pid>/stat after the name: state(0) ppid(1) ...
// utime(11) stime(12) cutime(13) cstime(14). Empty when the process is gone.
inline QList<QByteArray> statFields(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = file.readAll();
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ');
}

// `root` and every process below it, but for those `leaveOut` names (and
// the processes below them).
inline QList<qint64> processTree(qint64 root = getpid(), const std::function<bool(qint64)> &leaveOut = {}) {
    QList<qint64> tree{root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool ok = false;
            const qint64 pid = entry.toLongLong(&ok);
            if (!ok || tree.contains(pid))
                continue;
            const QList<QByteArray> fields = statFields(pid);
            if (fields.size() > 1 && tree.contains(fields.at(1).toLongLong()) && !(leaveOut && leaveOut(pid))) {
                tree.append(pid);
                grew = true;
            }
        }
    }
    return tree;
}

// Processor time (user and system) of the processes in clock ticks; with
// `endedChildren`, that of their children that ended and were waited for too.
inline qint64 cpuTicks(const QList<qint64> &pids, bool endedChildren = false) {
    qint64 ticks = 0;
    for (qint64 pid : pids) {
        const QList<QByteArray> f = statFields(pid);
        if (f.size() > 14) {
            ticks += f.at(11).toLongLong() + f.at(12).toLongLong();
            if (endedChildren)
                ticks += f.at(13).toLongLong() + f.at(14).toLongLong();
        }
    }
    return ticks;
}

// A "Name:  <n> kB" field of a /proc/<pid>/ file ("status" for VmRSS,
// RssAnon, RssFile, RssShmem; "smaps_rollup" for Pss), in KiB; 0 when the
// process is gone or the field is missing.
inline qint64 procFieldKb(qint64 pid, const char *file, const QByteArray &name) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Memory of processes, in MiB. Resident memory counts a shared library page
// once in every process that maps it (the web engine's helpers map the same
// library as this process); the proportional figure (PSS) splits each shared
// page between its users, so its sum is what the processes cost together.
// `ownAnonymous` is the first process's private heap and stacks.
struct Memory {
    double resident = 0;
    double proportional = 0;
    double ownAnonymous = 0;
    double ownFileBacked = 0;
};
inline Memory memoryOf(const QList<qint64> &pids) {
    Memory m;
    for (qint64 pid : pids) {
        m.resident += double(procFieldKb(pid, "status", "VmRSS:")) / 1024.0;
        m.proportional += double(procFieldKb(pid, "smaps_rollup", "Pss:")) / 1024.0;
    }
    if (!pids.isEmpty()) {
        m.ownAnonymous = double(procFieldKb(pids.first(), "status", "RssAnon:")) / 1024.0;
        m.ownFileBacked = double(procFieldKb(pids.first(), "status", "RssFile:")) / 1024.0;
    }
    return m;
}

// This process's resident high-water mark in MiB, then reset to what is
// resident now, so the next call gives the peak since this one.
inline double takePeakMiB() {
    double kib = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                kib = line.mid(6).trimmed().split(' ').first().toDouble();
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return kib / 1024;
}

} // namespace ProcessStats
