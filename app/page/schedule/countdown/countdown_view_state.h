#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct ScheduleLists;

// What the countdown view shows, owned by the schedule page: the countdowns
// still ahead ("show"), those whose day has passed ("hide"), and whether the
// past ones are listed (the setting `countdownShowDone`).
class CountdownViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the schedule page")
    Q_PROPERTY(QVariantList showList READ showList NOTIFY listsChanged)
    Q_PROPERTY(QVariantList hideList READ hideList NOTIFY listsChanged)
    Q_PROPERTY(bool showDone READ showDone NOTIFY showDoneChanged)
public:
    explicit CountdownViewState(QObject *parent = nullptr);

    QVariantList showList() const { return _show; }
    QVariantList hideList() const { return _hide; }
    bool showDone() const { return _showDone; }
    // Flips showDone and stores it.
    Q_INVOKABLE void toggleShowDone();
    void publish(const ScheduleLists &lists);
    // publish() with the envelope maps made already (off the UI thread).
    void publishMaps(QVariantList show, QVariantList hide);
    // A row's identity: changes whenever its item's uuid, data or metadata
    // change, so the row is built anew.
    Q_INVOKABLE static QString rowKey(const QVariantMap &boxData);

Q_SIGNALS:
    void listsChanged();
    void showDoneChanged();

private:
    QVariantList _show;
    QVariantList _hide;
    bool _showDone = false;
};
