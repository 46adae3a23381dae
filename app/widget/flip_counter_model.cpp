#include "flip_counter_model.h"

FlipCounterModel::FlipCounterModel(QObject *parent) : QAbstractListModel(parent) {}

QStringList FlipCounterModel::splitValue(const QString &text) {
    QStringList chars;
    for (QChar c : text) {
        const QString unit(c);
        if (!unit.trimmed().isEmpty())
            chars << unit;
    }
    return chars;
}

void FlipCounterModel::setText(const QString &text) {
    if (_initialised && text == _text)
        return;
    const QStringList next = splitValue(text);
    if (!_initialised) {
        // The first value shows still: nothing to flip from.
        _initialised = true;
        beginResetModel();
        _text = text;
        _chars = next;
        _previousChars = next;
        endResetModel();
        Q_EMIT textChanged();
        return;
    }
    _previousChars = splitValue(_text);
    _text = text;
    const QStringList old = _chars;
    // Positions past the new length go at once.
    if (old.size() > next.size()) {
        beginRemoveRows({}, int(next.size()), int(old.size()) - 1);
        _chars = old.mid(0, next.size());
        endRemoveRows();
    }
    // A changed character keeps the card at its position, which flips from
    // the previous character to the new one: changing a card in place costs
    // far less than making a new one at every tick of a running clock.
    const int kept = int(_chars.size());
    for (int i = 0; i < kept; ++i) {
        const bool changed = _chars[i] != next[i];
        _chars[i] = next[i];
        const QModelIndex idx = index(i);
        if (changed)
            Q_EMIT dataChanged(idx, idx, {KeyRole, ValueRole, PreviousValueRole});
        else
            Q_EMIT dataChanged(idx, idx, {PreviousValueRole});
    }
    if (next.size() > kept) {
        beginInsertRows({}, kept, int(next.size()) - 1);
        _chars = next;
        endInsertRows();
    }
    Q_EMIT textChanged();
}

QString FlipCounterModel::keyAt(int row) const {
    return row >= 0 && row < _chars.size() ? cardKey(row, _chars[row]) : QString();
}

int FlipCounterModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_chars.size()); }

QVariant FlipCounterModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _chars.size())
        return {};
    switch (role) {
    case KeyRole: return keyAt(index.row());
    case ValueRole: return _chars[index.row()];
    case PreviousValueRole: return _previousChars.value(index.row());
    default: return {};
    }
}

QHash<int, QByteArray> FlipCounterModel::roleNames() const {
    return {{KeyRole, "key"}, {ValueRole, "value"}, {PreviousValueRole, "previousValue"}};
}
