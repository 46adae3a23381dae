/*
 * Turns module and component names into the places of .qml files in the Qt resource system.
 * resourcePath builds the ":/" form that the file classes read, url puts "qrc" before it for the
 * engine, and find tries the modules under Tarvo in turn.
 */
#include "qml_component.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QRegularExpression>

namespace {

const QString kModulesRoot = QStringLiteral(":/qt/qml/");

QString resourcePath(const QString &module, const QString &name) {
    return kModulesRoot + QString(module).replace(QLatin1Char('.'), QLatin1Char('/')) + QLatin1Char('/') + name +
           QStringLiteral(".qml");
}

} // namespace

void QmlComponent::addImportPath(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }

QString QmlComponent::url(const QString &module, const QString &name) {
    return QStringLiteral("qrc") + resourcePath(module, name);
}

QString QmlComponent::url(const QString &qualifiedName) {
    // Only the last dot splits: "Tarvo.Home.MyHomePage" gives "Tarvo.Home" and "MyHomePage".
    const qsizetype dot = qualifiedName.lastIndexOf(QLatin1Char('.'));
    return url(qualifiedName.left(dot), qualifiedName.mid(dot + 1));
}

bool QmlComponent::exists(const QString &module, const QString &name) {
    return QFileInfo::exists(resourcePath(module, name));
}

QString QmlComponent::find(const QString &name) {
    // The name becomes part of a path, so one with a slash or a dot is refused.
    static const QRegularExpression valid(QStringLiteral("^[A-Z][A-Za-z0-9]*$"));
    if (!valid.match(name).hasMatch())
        return {};
    const QDir root(kModulesRoot + QStringLiteral("Tarvo"));
    // Sorted by name: when two areas hold the component, the alphabetically first one wins.
    for (const QString &area : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString module = QStringLiteral("Tarvo.") + area;
        if (exists(module, name))
            return url(module, name);
    }
    return {};
}
