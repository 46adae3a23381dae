#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The days of the schedule's month or week calendar as a list model (role
// "modelData": the cell's map from SchedulePageState::calendarCells). New
// cells of the same count only report the days whose cell changed, so the
// grid keeps its cells when a refresh or a new selected day comes.
class ScheduleCalendarCellModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the schedule page")
public:
    explicit ScheduleCalendarCellModel(QObject *parent = nullptr);

    void setCells(const QVariantList &cells);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QVariantList _cells;
};
