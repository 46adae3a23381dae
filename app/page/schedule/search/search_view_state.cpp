#include "search_view_state.h"

#include <QPointer>

#include "localization/better_localization.h"
#include "page/scene/focus/focus_json.h"
#include "page/schedule/helpers/schedule_reload.h"
#include "page/schedule/lite/lite_view_state.h"

SearchViewState::SearchViewState(QObject *parent) : QObject(parent) {}

QString SearchViewState::countText() const {
    return i18n(QStringLiteral("共 {count} 个结果")).replace(QStringLiteral("{count}"), QString::number(_results.size()));
}

void SearchViewState::setSearchText(const QString &text) {
    if (_searchText == text)
        return;
    _searchText = text;
    Q_EMIT searchTextChanged();
}

void SearchViewState::toggle() {
    _isSearchMode = !_isSearchMode;
    Q_EMIT isSearchModeChanged();
    setSearchText(QString());
}

void SearchViewState::leave() {
    if (_isSearchMode) {
        _isSearchMode = false;
        Q_EMIT isSearchModeChanged();
    }
    setSearchText(QString());
}

void SearchViewState::search(const QString &text) {
    setSearchText(text);
    if (_refresh)
        _refresh();
}

void SearchViewState::deleteItem(const QVariantMap &boxData) {
    QPointer<SearchViewState> self(this);
    deleteScheduleRow(boxData, this, [self](const QString &uuid, bool removed) {
        if (self)
            Q_EMIT self->deleted(uuid, removed);
    });
}

void SearchViewState::publish(const ScheduleLists &lists) {
    QVariantList rows;
    rows.reserve(lists.searchResultList.size());
    for (const BoxData &item : lists.searchResultList)
        rows.append(FocusJson::toVariant(item.toJson()).toMap());
    _results = rows;
    Q_EMIT resultsChanged();
}
