#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "page/schedule/helpers/box_row_model.h"
#include "page/schedule/store/box_data.h"

struct ScheduleLists;

// The todo search of the schedule page: whether the search view replaces
// the current view, the search text and the todos found. The search runs in
// the page's refresh; search() sets the text and asks for it.
//
// The results are a list model that shows the first rows and grows a few
// rows a frame: up to a page, then a page more whenever the view asks
// (showMore), so that neither a search that finds thousands of todos nor
// its first frame holds the UI thread.
class SearchViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the schedule page")
    Q_PROPERTY(bool isSearchMode READ isSearchMode NOTIFY isSearchModeChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(BoxRowModel *model READ model CONSTANT)
    Q_PROPERTY(int total READ total NOTIFY resultsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY resultsChanged)
public:
    // Rows shown at first, and added per showMore(); rows added per frame
    // while the first page fills.
    static constexpr int kPageRows = 40;
    static constexpr int kRowsPerFrame = 4;

    explicit SearchViewState(QObject *parent = nullptr);
    void setRefresh(std::function<void()> refresh) { _refresh = std::move(refresh); }

    bool isSearchMode() const { return _isSearchMode; }
    QString searchText() const { return _searchText; }
    BoxRowModel *model() const { return _rows; }
    int total() const { return int(_items.size()); }
    // Every todo found, as envelope maps, made on each call.
    QVariantList results() const;
    const QList<BoxData> &resultItems() const { return _items; }
    // "共 N 个结果".
    QString countText() const;

    // The menu entry "搜索待办": opens or closes the search, clearing the text.
    Q_INVOKABLE void toggle();
    // "返回日程": closes the search and clears the text (no refresh).
    Q_INVOKABLE void leave();
    // The field reported `text` (after its debounce): search for it.
    Q_INVOKABLE void search(const QString &text);
    // The view reached the end of the rows shown: a page more.
    Q_INVOKABLE void showMore();
    // A row was swiped away (deleted without asking, 400 ms later).
    Q_INVOKABLE void deleteItem(const QVariantMap &boxData);
    // The results of a run for `text`; results of a text other than the
    // one typed last are dropped (its own run follows).
    void publish(const ScheduleLists &lists, const QString &text);

Q_SIGNALS:
    void isSearchModeChanged();
    void searchTextChanged();
    void resultsChanged();
    void deleted(const QString &uuid, bool removed);

private:
    void setSearchText(const QString &text);
    void showRows(int count);

    bool _isSearchMode = false;
    QString _searchText;
    QList<BoxData> _items;
    BoxRowModel *_rows = nullptr;
    // The rows the model is growing to.
    int _target = 0;
    // The text whose results the rows show.
    QString _shownText;
    QTimer _grow;
    std::function<void()> _refresh;
};
