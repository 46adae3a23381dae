#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QList>
#include <QMap>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include "page/schedule/helpers/schedule_reload.h"
#include "page/schedule/store/box_data.h"

// The lite view's endless list of days: row 0 is the first day (today when
// the list was last reset), each further row the next calendar day. Days are
// added on demand (fetchMore, ensureLoaded), never with a fixed cap; each
// added day is announced through the day loader, which asks the schedule
// page to fill it. setDayItems() refills the rows of the days loaded so far
// and signals only the rows whose items changed.
class LiteDayListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the lite view state")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        DayRole = Qt::UserRole + 1, // "yyyy-MM-dd"
        TitleRole,                  // "今天", "明天" or the date
        IsTodayRole,
        IsBoldRole,                 // yesterday, today or tomorrow
        HasUndoneRole,              // at least one undone todo: the filled dot
        ItemsRole,                  // the day's items as envelope maps
    };
    Q_ENUM(Role)

    explicit LiteDayListModel(QObject *parent = nullptr);

    // Called for every day added to the list.
    void setDayLoader(std::function<void(const QDate &)> loader) { _loader = std::move(loader); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    QDate firstDay() const { return _firstDay; }
    QDate dayAt(int row) const { return _firstDay.addDays(row); }
    // Adds days until row `row` exists (the view keeps 3 days ahead of what
    // it shows; a view reaching the end fetches one more). While a loaded day's page is still being built nothing is
    // added: its rows are not known yet, and an unbuilt day shows as short
    // as an empty one (asking again then would load day after day, each
    // one rebuilt by every later refresh). `pageArrived` says when to ask
    // again.
    Q_INVOKABLE void ensureLoaded(int row);
    // Whether a loaded day still waits for its page (only with a loader).
    bool waitsForPages() const;
    // Starts again from `first` with one day.
    void reset(const QDate &first);
    // The items of the loaded days; a day missing from `pages` shows none.
    // `summaries` (made with the pages, off the UI thread) spare reading
    // the pages they were taken of again.
    void setDayItems(const QMap<QDate, QList<BoxData>> &pages,
                     const QHash<QDate, ScheduleLists::LiteDaySummary> &summaries = {});
    // A page's signature and undone count (any thread).
    static ScheduleLists::LiteDaySummary summarise(const QList<BoxData> &items);
    // The items of one day: its row alone is refilled (when loaded).
    void setDayPage(const QDate &day, const QList<BoxData> &items);
    // The undone todos of a loaded day (the calendar card's dots); 0 for a
    // day not loaded.
    int undoneCount(const QDate &day) const;
    // How many items row `row` holds (no maps are made for it).
    int itemCount(int row) const { return row >= 0 && row < _rows.size() ? _rows[row].count : 0; }

Q_SIGNALS:
    void countChanged();
    // A day's page came in (see ensureLoaded).
    void pageArrived();

private:
    struct Row {
        size_t signature = 0;
        int count = 0;
        int undone = 0;
        // The items as envelope maps, made when a view first asks for them
        // (rows far from the screen never pay for the conversion).
        mutable std::optional<QVariantList> maps;
    };
    void append(int count);
    // Rows [from, to) take their items from the last pages given.
    void fill(int from, int to);

    QDate _firstDay;
    QList<Row> _rows;
    QMap<QDate, QList<BoxData>> _pages;
    // The summaries of the pages being set (during setDayItems only).
    QHash<QDate, ScheduleLists::LiteDaySummary> _summaries;
    bool _appending = false;
    std::function<void(const QDate &)> _loader;
};
