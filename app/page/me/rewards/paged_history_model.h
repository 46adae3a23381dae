#pragma once

#include <QAbstractListModel>
#include <QString>
#include <qcoro/qcorotask.h>

// The rows of a history sheet, read from the server ten entries a page,
// newest first: a title, a subtitle (the time as "Y-m-d H:i:s") and, for
// item rows, the item and its amount. The sheet calls requestMore() when its
// list is scrolled near the end; a page already on its way is waited for
// (asking again would show it twice), and after a page shorter than ten
// entries no more are asked.
class PagedHistoryModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool exhausted READ exhausted NOTIFY loadingChanged)
public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, ItemIdRole, AmountRole, HasItemRole, TimeMsRole };

    struct Row {
        QString title;
        QString subtitle;
        qint64 timeMs = 0;
        bool hasItem = false;
        int itemId = 0;
        qint64 amount = 0;
    };

    static constexpr int pageSize = 10;

    explicit PagedHistoryModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loading() const { return _loading; }
    bool exhausted() const { return _exhausted; }
    const QList<Row> &rows() const { return _rows; }

    // Asks for the next page (start = the rows so far) unless one is on its
    // way or the history has ended.
    Q_INVOKABLE void requestMore();
    // The same, completing when the page has been added (tests, first page).
    QCoro::Task<> loadMore();

    // "Y-m-d H:i:s" in local time.
    static QString formatTime(qint64 timeMs);

Q_SIGNALS:
    void countChanged();
    void loadingChanged();

protected:
    // One page beginning at `start`: the rows, or none when the request
    // failed (the API client has shown why).
    virtual QCoro::Task<std::optional<QList<Row>>> fetchPage(int start) = 0;

private:
    QList<Row> _rows;
    bool _loading = false;
    bool _exhausted = false;
};
