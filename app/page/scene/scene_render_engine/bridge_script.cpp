#include "bridge_script.h"

#include <QFile>

namespace {
QString readResource(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
} // namespace

QString BridgeScript::baseScript() {
    static const QString script = [] {
        QString shim = readResource(QStringLiteral(":/tarvo/theme/tarvo_bridge.js"));
        shim.replace(QStringLiteral("/*QWEBCHANNEL_JS*/"), readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")));
        return shim;
    }();
    return script;
}

QString BridgeScript::devToolsScript() {
    static const QString script = readResource(QStringLiteral(":/tarvo/theme/tarvo_dev_fps.js"));
    return script;
}

QString BridgeScript::pushScript(const QByteArray &payloadJson) {
    return QStringLiteral("tarvo.setState(") + QString::fromUtf8(payloadJson) +
           QStringLiteral(");\nif (typeof onUpdate === 'function') { onUpdate(); }");
}
