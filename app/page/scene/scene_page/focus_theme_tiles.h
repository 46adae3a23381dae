#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>

// One installed theme as the chooser shows it: read from the theme's info
// (the language copy lang/<locale>/info.json when it exists, else the root
// info.json; never merged).
struct FocusThemeTile {
    QString id;
    QString name;
    QColor color;        // `color`, else `display.themeColor`, else black
    QString previewPath; // "" when the theme has no preview picture
    int sceneRenderVersion = 0;
    bool hasSetting = false; // the info's `setting` is a non-empty list

    bool operator==(const FocusThemeTile &other) const = default;
};

// Reads the tiles of the installed themes.
class FocusThemeTiles {
public:
    struct Lists {
        QList<FocusThemeTile> version2; // the upper grid
        QList<FocusThemeTile> version1; // the card "传统"
    };

    // Every folder directly under `root`, in name order. Folders whose info
    // cannot be read, whose id does not pass the theme-id rule, that lack a
    // text `name`, whose colour is not a colour text, or that have neither
    // `color` nor a `display` object give no tile (a console line says
    // why); a sceneRenderVersion other than 1 or 2 gives none either.
    // Hidden folders (the installer's staging folders) are left out.
    static Lists load(const QString &root, const QString &locale);

    // One theme folder's tile; none (with `why` set) when it cannot be shown.
    static std::optional<FocusThemeTile> read(const QString &folder, const QString &locale, QString *why = nullptr);

    // The preview picture: with a folder lang/<locale>/, the first of its
    // files whose name up to the first dot is "preview"; otherwise the first
    // such file of the theme folder. "" when there is none.
    static QString previewPath(const QString &folder, const QString &locale);
};

// The tiles of one grid, for the view.
class FocusThemeTileModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, ColorRole, PreviewRole, HasSettingRole, VersionRole };

    using QAbstractListModel::QAbstractListModel;

    void setTiles(const QList<FocusThemeTile> &tiles);
    const QList<FocusThemeTile> &tiles() const { return _tiles; }
    int count() const { return int(_tiles.size()); }
    // The tile of that id, or nullptr.
    const FocusThemeTile *find(const QString &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<FocusThemeTile> _tiles;
};
