#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <optional>
#include <QtQml/qqmlregistration.h>

class LiteDayListModel;

// The lite view's list as one row per line it shows: the overdue section
// (its head, then its todos) and the in-progress section when they hold
// anything, then for each loaded day its head and its items. A view over it
// builds only the rows in sight and can reuse them, where one row per day
// would build a whole day's cards at once. It follows the day list (days
// added, refilled, reset) and setSections(); an item row's map is the one
// the day list holds.
class LiteRowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the lite view state")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "overdue" / "inProgress" (section heads), "day", "item"
        DayIndexRole,                // the day list row a day head or item belongs to; -1 in the sections
        DayRole,                     // a day head's "yyyy-MM-dd"
        TitleRole,
        IsTodayRole,
        IsBoldRole,
        HasUndoneRole,
        ItemDataRole,                // an item row's envelope map
    };
    Q_ENUM(Role)

    explicit LiteRowModel(LiteDayListModel *days, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Which rows of a section changed from `before` to `after` (compared
    // map by map over the rows both have). Any thread: the comparison of
    // thousands of maps is work for the thread that built them.
    struct SectionChange {
        QVariantList before;
        QList<bool> changed;
    };
    static SectionChange compareSection(const QVariantList &before, const QVariantList &after);

    // The overdue and in-progress todos (envelope maps) shown before the
    // first day; rows whose map is unchanged are not signalled. A change
    // compared already (compareSection against the section shown now) is
    // taken as it is; else the maps are compared here. The maps let go of
    // are freed on the thread pool.
    void setSections(const QVariantList &overdue, const QVariantList &inProgress,
                     std::optional<SectionChange> overdueChange = std::nullopt,
                     std::optional<SectionChange> inProgressChange = std::nullopt);
    QVariantList overdue() const { return _overdue; }
    QVariantList inProgress() const { return _inProgress; }
    // The day list row that list row `row` shows or belongs to: 0 for the
    // sections (they head the first day), the last day for a row past the
    // end, -1 while no day is loaded.
    Q_INVOKABLE int dayOfRow(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    int sectionRows() const;
    int totalRows() const;
    // The list row of day `day`'s head.
    int headRow(int day) const;
    // Replaces `oldRows` rows at `at` by `newRows`: the common ones are
    // signalled as changed where `changed(i)` says so, the rest inserted or
    // removed around `apply`, which switches the state to the new rows.
    template <typename Apply, typename Changed>
    void replaceRows(int at, int oldRows, int newRows, Apply apply, Changed changed);
    void daysInserted(int first, int last);
    void daysChanged(int first, int last);
    void rebuild();

    QPointer<LiteDayListModel> _days;
    QVariantList _overdue;
    QVariantList _inProgress;
    // Per loaded day: its item count, and the offset of its head from the
    // first day's head.
    QList<int> _counts;
    QList<int> _starts;
};
