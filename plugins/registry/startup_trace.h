#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QQuickWindow>
#include <cstdio>
#include <functional>
#include <memory>

// Start-up measurements (TARVO_TRACE_STARTUP, read by bench_startup):
// writes "startup: <what>, resident memory <n> KiB" on standard error.
inline void traceStartup(const QByteArray &what) {
    qint64 rssKb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                rssKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    std::fprintf(stderr, "startup: %s, resident memory %lld KiB\n", what.constData(), static_cast<long long>(rssKb));
    std::fflush(stderr);
}

// The same when the window presents its next frame; `what` is asked at that
// frame.
inline void traceNextFrame(QQuickWindow *window, std::function<QByteArray()> what) {
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [connection, what = std::move(what)] {
        QObject::disconnect(*connection);
        traceStartup(what());
    });
}
