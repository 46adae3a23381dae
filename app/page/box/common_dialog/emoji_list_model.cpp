/*
 * Presents the catalogue to a view as a flat list of rows, each an index into the catalogue.
 * Changes of catalogue, search text or group go through rebuild(), which picks the rows anew, and
 * the signal follows once they are in place.
 */
#include "emoji_list_model.h"

#include "better_localization.h"

#include <QPointer>

EmojiListModel::EmojiListModel(bool load, QObject *parent) : QAbstractListModel(parent) {
    // The parameter hides the method of the same name, hence this->. The returned task is dropped;
    // the coroutine runs on without it.
    if (load)
        this->load();
}

QCoro::Task<> EmojiListModel::load() {
    // The model may be destroyed while the read is awaited. A catalogue set in the meantime is
    // kept, and an empty result leaves the model not ready.
    QPointer<EmojiListModel> self(this);
    const EmojiCatalogue catalogue = co_await EmojiCatalogue::loadShared();
    if (self && self->_catalogue.isEmpty() && !catalogue.isEmpty())
        self->setCatalogue(catalogue);
}

void EmojiListModel::setCatalogue(const EmojiCatalogue &catalogue) {
    _catalogue = catalogue;
    rebuild();
    Q_EMIT readyChanged();
}

QVariantList EmojiListModel::groups() const {
    QVariantList list;
    for (const EmojiGroup &g : _catalogue.groups())
        list.append(QVariantMap{{QStringLiteral("key"), g.key},
                                {QStringLiteral("name"), g.name()},
                                {QStringLiteral("emoji"), _catalogue.entry(g.first).emoji}});
    return list;
}

void EmojiListModel::setGroup(int group) {
    if (group == _group)
        return;
    _group = group;
    // Search results span the groups, so a new group changes no rows during a search; it takes
    // effect when the text is cleared.
    if (_searchText.trimmed().isEmpty())
        rebuild();
    Q_EMIT groupChanged();
}

void EmojiListModel::setSearchText(const QString &text) {
    if (text == _searchText)
        return;
    _searchText = text;
    rebuild();
    Q_EMIT searchTextChanged();
}

void EmojiListModel::rebuild() {
    QList<int> rows;
    if (!_searchText.trimmed().isEmpty()) {
        rows = _catalogue.search(_searchText);
    } else {
        const QList<EmojiGroup> groups = _catalogue.groups();
        // A group out of range, as with an empty catalogue, gives no rows. A group with first 2
        // and count 3 gives rows 2, 3 and 4.
        if (_group >= 0 && _group < groups.size()) {
            const EmojiGroup &g = groups[_group];
            rows.reserve(g.count);
            for (int i = 0; i < g.count; ++i)
                rows.append(g.first + i);
        }
    }
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

int EmojiListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant EmojiListModel::data(const QModelIndex &index, int role) const {
    // Also checks the row against rowCount(), which keeps the lookup in _rows within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const EmojiEntry &e = _catalogue.entry(_rows[index.row()]);
    switch (role) {
    case Qt::DisplayRole:
    case EmojiRole:
        return e.emoji;
    case NameRole:
        return BetterLocalizationExtension::currentLocaleTag().startsWith(u"zh") ? e.chineseName : e.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> EmojiListModel::roleNames() const {
    return {{EmojiRole, "emoji"}, {NameRole, "name"}};
}
