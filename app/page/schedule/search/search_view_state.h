#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

struct ScheduleLists;

// The todo search of the schedule page: whether the search view replaces
// the current view, the search text and the todos found. The search runs in
// the page's refresh; search() sets the text and asks for it.
class SearchViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the schedule page")
    Q_PROPERTY(bool isSearchMode READ isSearchMode NOTIFY isSearchModeChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY resultsChanged)
public:
    explicit SearchViewState(QObject *parent = nullptr);
    void setRefresh(std::function<void()> refresh) { _refresh = std::move(refresh); }

    bool isSearchMode() const { return _isSearchMode; }
    QString searchText() const { return _searchText; }
    QVariantList results() const { return _results; }
    // "共 N 个结果".
    QString countText() const;

    // The menu entry "搜索待办": opens or closes the search, clearing the text.
    Q_INVOKABLE void toggle();
    // "返回日程": closes the search and clears the text (no refresh).
    Q_INVOKABLE void leave();
    // The field reported `text` (after its debounce): search for it.
    Q_INVOKABLE void search(const QString &text);
    // A row was swiped away (deleted without asking, 400 ms later).
    Q_INVOKABLE void deleteItem(const QVariantMap &boxData);
    void publish(const ScheduleLists &lists);

Q_SIGNALS:
    void isSearchModeChanged();
    void searchTextChanged();
    void resultsChanged();
    void deleted(const QString &uuid, bool removed);

private:
    void setSearchText(const QString &text);

    bool _isSearchMode = false;
    QString _searchText;
    QVariantList _results;
    std::function<void()> _refresh;
};
