#pragma once

#include "emoji_catalogue.h"

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The emoji picker's grid: the emojis of the chosen group, or, while the
// search text is not blank, the search results over every group. Reads the
// app's catalogue off the UI thread when it is made; empty until then.
class EmojiListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    // One map per group, in order: {"key": "smileys-emotion", "name": "笑脸与情感", "emoji": its first emoji}.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY readyChanged)
    Q_PROPERTY(int group READ group WRITE setGroup NOTIFY groupChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
public:
    enum Role { EmojiRole = Qt::UserRole + 1, NameRole };

    // `load` false leaves the model empty until setCatalogue (tests).
    explicit EmojiListModel(QObject *parent = nullptr) : EmojiListModel(true, parent) {}
    EmojiListModel(bool load, QObject *parent);

    void setCatalogue(const EmojiCatalogue &catalogue);

    bool isReady() const { return !_catalogue.isEmpty(); }
    QVariantList groups() const;
    int group() const { return _group; }
    void setGroup(int group);
    QString searchText() const { return _searchText; }
    void setSearchText(const QString &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void readyChanged();
    void groupChanged();
    void searchTextChanged();

private:
    QCoro::Task<> load();
    void rebuild();

    EmojiCatalogue _catalogue;
    QList<int> _rows; // catalogue indexes shown
    int _group = 0;
    QString _searchText;
};
