/*
 * Feeds a QML list with history rows and grows it page by page. requestMore() starts loadMore()
 * without waiting; loadMore() hands the current row count to the subclass's fetchPage() and
 * appends what comes back. _loading stays set across that wait, so two requests cannot begin at
 * the same row.
 */
#include "paged_history_model.h"

#include <QDateTime>
#include <QPointer>

#include "reward_async.h"

PagedHistoryModel::PagedHistoryModel(QObject *parent) : QAbstractListModel(parent) {}

int PagedHistoryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant PagedHistoryModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return row.title;
    case SubtitleRole: return row.subtitle;
    case ItemIdRole: return row.itemId;
    case AmountRole: return row.amount;
    case HasItemRole: return row.hasItem;
    case TimeMsRole: return row.timeMs;
    default: return {};
    }
}

QHash<int, QByteArray> PagedHistoryModel::roleNames() const {
    return {{TitleRole, "title"},   {SubtitleRole, "subtitle"}, {ItemIdRole, "itemId"},
            {AmountRole, "amount"}, {HasItemRole, "hasItem"},   {TimeMsRole, "timeMs"}};
}

void PagedHistoryModel::requestMore() { startRewardFlow(loadMore(), "history page"); }

QCoro::Task<> PagedHistoryModel::loadMore() {
    if (_loading || _exhausted)
        co_return;
    _loading = true;
    Q_EMIT loadingChanged();
    QPointer<PagedHistoryModel> self(this);
    const int start = int(_rows.size());
    std::optional<QList<Row>> page;
    try {
        page = co_await fetchPage(start);
    } catch (...) {
        // The model can be deleted while the page is on its way, so members are touched only while
        // self is still set.
        if (self) {
            _loading = false;
            Q_EMIT loadingChanged();
        }
        throw;
    }
    if (!self)
        co_return;
    _loading = false;
    // A failed request gives no page and leaves _exhausted alone, so the same start can be asked
    // again.
    if (page) {
        // A history of exactly 20 rows needs a third, empty page before it counts as ended.
        if (page->size() < pageSize)
            _exhausted = true;
        if (!page->isEmpty()) {
            // The last index is inclusive: 4 rows after 10 are inserted as 10 to 13.
            beginInsertRows({}, int(_rows.size()), int(_rows.size() + page->size()) - 1);
            _rows.append(*page);
            endInsertRows();
            Q_EMIT countChanged();
        }
    }
    Q_EMIT loadingChanged();
}

QString PagedHistoryModel::formatTime(qint64 timeMs) {
    return QDateTime::fromMSecsSinceEpoch(timeMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
