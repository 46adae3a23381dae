#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Rules of the text field that do not depend on drawing: the input
// formatters, the input hints of each keyboard type and the upper-case mode.
class BetterTextFieldHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Filters applied to every edit, in order: "digitsOnly" keeps 0-9;
    // "singleLine" drops line breaks; "allow:<regex>" keeps only characters
    // matching the expression; "deny:<regex>" removes every match;
    // "length:<n>" cuts the text to n characters. Unknown entries are ignored.
    Q_INVOKABLE static QString applyFormatters(const QString &text, const QStringList &formatters);
    // Qt input-method hints for "text", "number", "multiline", "email",
    // "phone", "url" and "visiblePassword".
    Q_INVOKABLE static int inputHints(const QString &keyboardType);
    Q_INVOKABLE static QString upperCase(const QString &text) { return text.toUpper(); }
    // The label of a todo chip / the text a chip shows (see BetterTextSpan).
    Q_INVOKABLE static QString abbreviateTodo(const QString &content);
    // The clipboard's text / puts a text on it.
    Q_INVOKABLE static QString clipboardText();
    Q_INVOKABLE static void copyText(const QString &text);
    // The insert card of the text-entry dialog: lets the user choose box
    // items and calls `done` with their uuids ([] when nothing was chosen).
    Q_INVOKABLE void chooseReferences(const QJSValue &done);
};
