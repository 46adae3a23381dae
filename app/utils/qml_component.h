#pragma once

#include <QString>

class QQmlEngine;

// Where the QML components of the app's modules are: every area's module
// "Tarvo.<Area>" is compiled into the app under qrc:/qt/qml/Tarvo/<Area>/.
namespace QmlComponent {

// Lets `engine` find the app's modules by their import names (Qt 6.4
// engines do not look under qrc:/qt/qml by themselves).
void addImportPath(QQmlEngine *engine);

// qrc:/qt/qml/Tarvo/Home/MyHomePage.qml for ("Tarvo.Home", "MyHomePage").
QString url(const QString &module, const QString &name);
// The same for a qualified name: "Tarvo.Home.MyHomePage".
QString url(const QString &qualifiedName);
// Whether the module holds a component of that name.
bool exists(const QString &module, const QString &name);
// The URL of a component of that name in whichever of the app's modules
// holds it (pieces of other areas shown when they are part of the build);
// "" when none does or the name is no component name.
QString find(const QString &name);

} // namespace QmlComponent
