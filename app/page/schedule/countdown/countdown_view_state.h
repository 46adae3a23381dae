#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "page/schedule/helpers/box_row_model.h"

struct ScheduleLists;

// What the countdown view shows, owned by the schedule page: the countdowns
// still ahead ("show"), those whose day has passed ("hide"), and whether the
// past ones are listed (the setting `countdownShowDone`).
//
// The view lists them through `rows`: the countdowns ahead, one row for the
// switch (uuid kSwitchRow), then, while the switch is open, the past ones.
// A list view over it builds cards only for the rows in sight, so tens of
// thousands of countdowns cost what a screenful does.
class CountdownViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the schedule page")
    Q_PROPERTY(QVariantList showList READ showList NOTIFY listsChanged)
    Q_PROPERTY(QVariantList hideList READ hideList NOTIFY listsChanged)
    Q_PROPERTY(BoxRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool showDone READ showDone NOTIFY showDoneChanged)
public:
    // The uuid of the switch's row in `rows`.
    static inline const QString kSwitchRow = QStringLiteral("countdown-show-done-switch");

    explicit CountdownViewState(QObject *parent = nullptr);

    // The countdowns as envelope maps (made when asked).
    QVariantList showList() const;
    QVariantList hideList() const;
    BoxRowModel *rows() const { return _rows; }
    bool showDone() const { return _showDone; }
    // Flips showDone and stores it.
    Q_INVOKABLE void toggleShowDone();
    void publish(const ScheduleLists &lists);
    // publish() with the rows made already (off the UI thread, by rowsOf).
    void publishRows(QList<BoxRowModel::Row> show, QList<BoxRowModel::Row> hide);
    // A row's identity: changes whenever its item's uuid, data or metadata
    // change, so the row is built anew.
    Q_INVOKABLE static QString rowKey(const QVariantMap &boxData);

Q_SIGNALS:
    void listsChanged();
    void showDoneChanged();

private:
    void updateRows();

    BoxRowModel *_rows = nullptr;
    QList<BoxRowModel::Row> _show;
    QList<BoxRowModel::Row> _hide;
    BoxRowModel::Row _switchRow;
    bool _showDone = false;
};
