#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "statistic_cards.h"
#include "statistic_list_model.h"
#include "statistic_records.h"

// The states of the statistics cards. Each takes the page's record set and
// recomputes when it is handed another set object (identity, not contents)
// and on its own controls; the views only bind to what is computed here.
// A computation runs on the thread pool over the set's shared snapshot and
// the choices taken when it starts; its result is applied on the UI thread,
// and only the newest computation's result is applied. Until then the card
// shows what it computed before (`busy` is true meanwhile), unless it is
// `waiting`: then it has no figures to show (see below) and shows none.

// A card with a record set.
class StatisticCardState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(StatisticRecordSet *records READ records WRITE setRecords NOTIFY recordsChanged)
    // How often the card computed (tests and the benchmark).
    Q_PROPERTY(int computeCount READ computeCount NOTIFY computed)
    // A computation is under way; the values shown are the previous ones.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // At least one computation has been applied.
    Q_PROPERTY(bool ready READ ready NOTIFY computed)
    // The card has no figures for its records and choices: before its first
    // computation lands, while its records are not current (the page's
    // first load, a scene just chosen) and until figures of current records
    // land, and once a computation for a new choice has run for
    // kChoiceGraceMs (it waits behind a load) until it lands.
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
public:
    // How long the figures of the previous choice stay while a new choice
    // computes (a usual computation lands well within it).
    static constexpr qint64 kChoiceGraceMs = 150;

    explicit StatisticCardState(QObject *parent = nullptr);

    StatisticRecordSet *records() const { return _records; }
    // Recomputes when `records` is another object than the one held.
    void setRecords(StatisticRecordSet *records);
    int computeCount() const { return _computeCount; }
    bool busy() const { return _busy; }
    bool ready() const { return _computeCount > 0; }
    bool waiting() const { return _waiting; }
    // Computes from the records held now and the card's choices, off the
    // UI thread.
    void compute();

Q_SIGNALS:
    void recordsChanged();
    void computed();
    void busyChanged();
    void waitingChanged();

protected:
    // What a computation applies on the UI thread.
    using Apply = std::function<void()>;
    // One computation: called on the UI thread, it takes what it needs (the
    // shared snapshot, the choices, the date, the settings) by value and
    // returns the work that runs on a worker thread. That work touches no
    // member; the Apply it returns stores the result.
    virtual std::function<Apply()> job() = 0;
    // compute() for a choice taken in the card (a kind, a period, a search).
    void computeChoice();
    const StatisticSnapshot &snapshot() const;
    std::shared_ptr<const StatisticSnapshot> sharedSnapshot() const;
    static QDate today();

private:
    bool recordsCurrent() const { return !_records || _records->isCurrent(); }
    void updateWaiting();

    QPointer<StatisticRecordSet> _records;
    StatisticRecordSet _empty;
    int _computeCount = 0;
    quint64 _serial = 0;
    bool _busy = false;
    // The figures shown were computed from current records.
    bool _figuresCurrent = false;
    // A choice's computation has run past its grace.
    bool _choiceLate = false;
    bool _waiting = true;
};

// A card that steps through ranges: a kind, an offset of periods back from
// the current one and the range text between the arrows.
class StatisticRangeCardState : public StatisticCardState {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int rangeKind READ rangeKind WRITE chooseKind NOTIFY choiceChanged)
    Q_PROPERTY(int rangeOffset READ rangeOffset NOTIFY choiceChanged)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY computed)
public:
    using StatisticCardState::StatisticCardState;

    int rangeKind() const { return _rangeKind; }
    int rangeOffset() const { return _rangeOffset; }
    QString rangeText() const { return _rangeText; }

    // Chooses a kind (also the current one): back to offset 0, computes.
    Q_INVOKABLE virtual void chooseKind(int kind);
    // One period older.
    Q_INVOKABLE void older();
    // One period newer; nothing at offset 0.
    Q_INVOKABLE void newer();

Q_SIGNALS:
    // The kind or the offset changed (at once; the data follows).
    void choiceChanged();

protected:
    int _rangeKind = 0;
    int _rangeOffset = 0;
    QString _rangeText;
};

// The today card: the present focus day against the one before.
class TodayCardState : public StatisticCardState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isShowTotal READ isShowTotal WRITE setShowTotal NOTIFY showTotalChanged)
    Q_PROPERTY(int todayTotalMinutes READ todayTotalMinutes NOTIFY computed)
    Q_PROPERTY(int yesterdayTotalMinutes READ yesterdayTotalMinutes NOTIFY computed)
    Q_PROPERTY(int focusCount READ focusCount NOTIFY computed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY computed)
    // -1 less than the day before, 0 equal, 1 more.
    Q_PROPERTY(int trend READ trend NOTIFY computed)
    Q_PROPERTY(QString compareText READ compareText NOTIFY displayChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY computed)
    // Minutes per clock hour of the shown mode: today's and the day before's.
    Q_PROPERTY(QVariantList todayBars READ todayBars NOTIFY displayChanged)
    Q_PROPERTY(QVariantList yesterdayBars READ yesterdayBars NOTIFY displayChanged)
    // The bottom axis: "0:00" under hour 0, then "06:00", "12:00", "18:00"
    // and "23:00" under hours 5, 11, 17 and 23.
    Q_PROPERTY(QStringList hourLabels READ hourLabels CONSTANT)
public:
    explicit TodayCardState(QObject *parent = nullptr);

    bool isShowTotal() const { return _isShowTotal; }
    // Switches the mode and stores it; nothing is computed again.
    void setShowTotal(bool showTotal);
    int todayTotalMinutes() const { return _today.totalMinutes; }
    int yesterdayTotalMinutes() const { return _yesterday.totalMinutes; }
    int focusCount() const { return _today.count; }
    QString totalText() const;
    int trend() const;
    QString compareText() const;
    QString countText() const;
    QVariantList todayBars() const;
    QVariantList yesterdayBars() const;
    static QStringList hourLabels();
    // The tooltip of a bar: hour `hour` of today's or the day before's series.
    Q_INVOKABLE QString barTip(int hour, bool yesterday) const;

Q_SIGNALS:
    void showTotalChanged();
    void displayChanged();

protected:
    std::function<Apply()> job() override;

private:
    bool _isShowTotal = false;
    StatisticCards::DayData _today;
    StatisticCards::DayData _yesterday;
};

// The distribution ring: focus time of a day, week, month or year by group.
class DistributionCardState : public StatisticRangeCardState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showLegend READ showLegend WRITE setShowLegend NOTIFY showLegendChanged)
    // {name, color, time, share, timeText, actionUuid} per group, largest first.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY computed)
    // The same groups as rows that a range change updates in place.
    Q_PROPERTY(StatisticListModel *groupModel READ groupModel CONSTANT)
    Q_PROPERTY(QString totalText READ totalText NOTIFY computed)
    Q_PROPERTY(bool missingModeNote READ missingModeNote NOTIFY computed)
    // The pressed group, -1 for a press beside every slice, -2 for none.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(qreal startDegree READ startDegree NOTIFY startDegreeChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY startDegreeChanged)
public:
    explicit DistributionCardState(QObject *parent = nullptr);

    bool showLegend() const { return _showLegend; }
    void setShowLegend(bool show);
    QVariantList groups() const;
    StatisticListModel *groupModel() const { return _groupModel; }
    QString totalText() const;
    bool missingModeNote() const { return _result.missingModeNote; }
    int selectedIndex() const { return _selectedIndex; }
    qreal startDegree() const { return _startDegree; }
    bool isDragging() const { return _isDragging; }
    const StatisticCards::Distribution &result() const { return _result; }

    // Press on slice `index` (-1 beside every slice) and its release.
    Q_INVOKABLE void press(int index);
    Q_INVOKABLE void release();
    Q_INVOKABLE void dragStart();
    // Turns the ring by half the horizontal movement, in degrees.
    Q_INVOKABLE void dragBy(qreal dx);
    Q_INVOKABLE void dragEnd();
    // The legend entry's tap: the records of its focus mode, when the
    // group names exactly one focus mode.
    Q_INVOKABLE void openGroup(int index);

Q_SIGNALS:
    void startDegreeChanged();
    void showLegendChanged();
    void selectionChanged();

protected:
    std::function<Apply()> job() override;

private:
    bool _showLegend = true;
    StatisticCards::Distribution _result;
    StatisticListModel *_groupModel;
    int _selectedIndex = -2;
    qreal _startDegree = 180;
    bool _isDragging = false;
};

// Focus minutes per day over a week, month, quarter or year.
class RangeFocusTimeCardState : public StatisticRangeCardState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isBarView READ isBarView WRITE setBarView NOTIFY barViewChanged)
    Q_PROPERTY(QVariantList values READ values NOTIFY computed)
    // Per day: its label where the axis shows one, else "".
    Q_PROPERTY(QStringList axisLabels READ axisLabels NOTIFY computed)
    Q_PROPERTY(qreal average READ average NOTIFY computed)
    Q_PROPERTY(QString averageText READ averageText NOTIFY computed)
    Q_PROPERTY(qreal barWidth READ barWidth NOTIFY computed)
public:
    explicit RangeFocusTimeCardState(QObject *parent = nullptr);

    bool isBarView() const { return _isBarView; }
    void setBarView(bool barView);
    QVariantList values() const;
    QStringList axisLabels() const;
    qreal average() const { return _series.average; }
    QString averageText() const;
    qreal barWidth() const { return _series.barWidth; }
    const StatisticCards::RangeSeries &series() const { return _series; }
    Q_INVOKABLE QString barTip(int index) const;

Q_SIGNALS:
    void barViewChanged();

protected:
    std::function<Apply()> job() override;

private:
    bool _isBarView = false;
    StatisticCards::RangeSeries _series;
};

// The heat map of a month (day cells), quarter (week cells) or year (month cells).
class HeatMapCardState : public StatisticRangeCardState {
    Q_OBJECT
    QML_ELEMENT
    // {minutes, label, alpha, strong, title} per cell.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY computed)
    // The same cells as rows that a range change updates in place; the rows
    // past a shorter range are kept as spare rows (hidden cells).
    Q_PROPERTY(StatisticListModel *cellModel READ cellModel CONSTANT)
    Q_PROPERTY(QString totalText READ totalText NOTIFY computed)
    Q_PROPERTY(QString averageText READ averageText NOTIFY computed)
public:
    explicit HeatMapCardState(QObject *parent = nullptr);

    QVariantList cells() const;
    StatisticListModel *cellModel() const { return _cellModel; }
    QString totalText() const;
    QString averageText() const;
    const StatisticCards::HeatMap &result() const { return _result; }
    // The records behind cell `index`, in the list sheet.
    Q_INVOKABLE void openCell(int index);

protected:
    std::function<Apply()> job() override;

private:
    StatisticCards::HeatMap _result;
    StatisticListModel *_cellModel;
};

// The totals of every record handed in.
class TotalCardState : public StatisticCardState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString countText READ countText NOTIFY computed)
    Q_PROPERTY(QString averageText READ averageText NOTIFY computed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY computed)
public:
    explicit TotalCardState(QObject *parent = nullptr);

    QString countText() const;
    QString averageText() const;
    QString totalText() const;
    const StatisticCards::Totals &result() const { return _result; }

protected:
    std::function<Apply()> job() override;

private:
    StatisticCards::Totals _result;
};

// The all-records list: the records of a week, month, quarter or year under
// date headings, or every record whose stored text holds the search text.
// The rows are the model's; views build them as they scroll into view.
class AllRecordCardState : public StatisticRangeCardState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *model READ model CONSTANT)
    Q_PROPERTY(bool isSearchVisible READ isSearchVisible WRITE setSearchVisible NOTIFY searchChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY computed)
public:
    explicit AllRecordCardState(QObject *parent = nullptr);

    QAbstractItemModel *model() const;
    bool isSearchVisible() const { return _isSearchVisible; }
    // Closing the search empties the text and lists the range again.
    void setSearchVisible(bool visible);
    QString searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    // The search field's edit: the text is searched for 500 ms after the
    // last edit.
    Q_INVOKABLE void typeSearch(const QString &text);
    int shownCount() const { return int(_shown.size()); }
    const QList<int> &shown() const { return _shown; }
    // Stores the kind in the settings, then as every range card.
    void chooseKind(int kind) override;
    // Opens the record of row `row`.
    Q_INVOKABLE void openRecord(int row);

Q_SIGNALS:
    void searchChanged();

protected:
    std::function<Apply()> job() override;

private:
    class Model;
    Model *_model;
    bool _isSearchVisible = false;
    QString _searchText;
    QList<int> _shown;
    quint64 _searchSerial = 0;
};
