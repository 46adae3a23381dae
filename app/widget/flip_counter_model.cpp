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
    for (int i = 0; i < next.size(); ++i) {
        if (i < _chars.size()) {
            if (_chars[i] == next[i]) {
                const QModelIndex idx = index(i);
                Q_EMIT dataChanged(idx, idx, {PreviousValueRole});
                continue;
            }
            // A new card replaces the old one at this position.
            beginRemoveRows({}, i, i);
            _chars.removeAt(i);
            endRemoveRows();
        }
        beginInsertRows({}, i, i);
        _chars.insert(i, next[i]);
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
