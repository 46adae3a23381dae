#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The search card's debounce: every change of the field (text or cursor)
// raises `editCount`; 500 ms after the last change the card reports the
// field's text once through `fired`.
class SearchCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int editCount READ editCount NOTIFY editCountChanged)
public:
    static constexpr int kDebounceMs = 500;
    explicit SearchCardState(QObject *parent = nullptr) : QObject(parent) {}

    QString text() const { return _text; }
    // The field's text changed.
    void setText(const QString &text);
    int editCount() const { return _editCount; }
    // The field reported a change (a cursor move counts too).
    Q_INVOKABLE void edited();

Q_SIGNALS:
    void textChanged();
    void editCountChanged();
    void fired(const QString &text);

private:
    QString _text;
    int _editCount = -1;
};
