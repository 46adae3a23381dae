#pragma once

// Collects the QML warnings (those naming a .qml file or QML) logged between
// collectQmlWarnings and stopCollectingQmlWarnings into a list the test
// checks; every message still reaches the handler that was there before.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace QmlWarningsDetail {
inline QStringList *g_warnings = nullptr;
inline QtMessageHandler g_previous = nullptr;
inline void collect(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (g_warnings && type == QtWarningMsg && (message.contains(QLatin1String(".qml")) || message.contains("QML")))
        g_warnings->append(message);
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace QmlWarningsDetail

inline void collectQmlWarnings(QStringList *into) {
    QmlWarningsDetail::g_warnings = into;
    QmlWarningsDetail::g_previous = qInstallMessageHandler(QmlWarningsDetail::collect);
}

inline void stopCollectingQmlWarnings() {
    qInstallMessageHandler(QmlWarningsDetail::g_previous);
    QmlWarningsDetail::g_warnings = nullptr;
}
