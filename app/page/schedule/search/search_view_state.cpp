#include "search_view_state.h"

#include <QPointer>
#include <QQmlEngine>

#include "localization/better_localization.h"
#include "page/schedule/helpers/schedule_envelope.h"
#include "page/schedule/helpers/schedule_reload.h"
#include "page/schedule/lite/lite_view_state.h"

SearchViewState::SearchViewState(QObject *parent) : QObject(parent), _rows(new BoxRowModel(this)) {
    QQmlEngine::setObjectOwnership(_rows, QQmlEngine::CppOwnership);
    _grow.setInterval(16);
    connect(&_grow, &QTimer::timeout, this, [this] {
        showRows(std::min(_target, _rows->count() + kRowsPerFrame));
        if (_rows->count() >= _target)
            _grow.stop();
    });
}

QString SearchViewState::countText() const {
    return i18nCount(QStringLiteral("共 %n 个结果"), _items.size());
}

QVariantList SearchViewState::results() const { return ScheduleEnvelope::toList(_items); }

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

void SearchViewState::showMore() {
    // While the rows still grow to their page the end comes closer anyway;
    // a page more grows as the first did, a few rows a frame.
    if (_rows->count() < _target || _target >= _items.size())
        return;
    _target = int(std::min<qsizetype>(_items.size(), qsizetype(_target) + kPageRows));
    _grow.start();
}

void SearchViewState::showRows(int count) { _rows->setItems(_items.mid(0, count)); }

void SearchViewState::deleteItem(const QVariantMap &boxData) {
    QPointer<SearchViewState> self(this);
    deleteScheduleRow(boxData, this, [self](const QString &uuid, bool removed) {
        if (self)
            Q_EMIT self->deleted(uuid, removed);
    });
}

void SearchViewState::publish(const ScheduleLists &lists, const QString &text) {
    // The results of a text typed over since: the run of the new text,
    // asked for when it came, shows its own. Rows of an older text never
    // stand under a newer one.
    if (text != _searchText)
        return;
    _items = lists.searchResultList;
    // Results of the text shown (a stored change) bring the rows shown up to
    // date in place. Results of a new text start again with a few rows and
    // grow frame by frame to their first page: a page of rows given new
    // todos at once would rebuild every card in one go.
    const int kept = _shownText == text ? _rows->count() : 0;
    _shownText = text;
    _target = int(std::min<qsizetype>(_items.size(), std::max(kept, kPageRows)));
    showRows(std::min(_target, std::max(kept, kRowsPerFrame)));
    if (_rows->count() < _target)
        _grow.start();
    else
        _grow.stop();
    Q_EMIT resultsChanged();
}
