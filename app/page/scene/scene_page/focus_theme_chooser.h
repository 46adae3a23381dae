#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

#include "focus_theme_tiles.h"

// The focus-theme chooser: a sheet of the installed themes as preview tiles
// (version-2 themes in the upper grid, version-1 themes in the card
// "传统"), in which the user selects one, personalises the selected one,
// imports a theme package or reinstalls the built-in themes. It stores
// nothing itself: it returns the id selected when the sheet closes ("" for
// the default theme, the one the setting `focusTheme` names).
//
// Opened for one focus mode (a `uuid`), it also offers the switch "使用默认
// 专注主题", and its personalisation chip edits that focus mode's own
// personalisation.
class FocusThemeChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by FocusThemeChooser::showChooseFocusThemeDialog")
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectedIdChanged)
    Q_PROPERTY(QString uuid READ uuid CONSTANT)
    Q_PROPERTY(bool showDefaultSwitch READ showDefaultSwitch CONSTANT)
    Q_PROPERTY(bool useDefault READ useDefault NOTIFY selectedIdChanged)
    Q_PROPERTY(FocusThemeTileModel *version2Tiles READ version2Tiles CONSTANT)
    Q_PROPERTY(FocusThemeTileModel *version1Tiles READ version1Tiles CONSTANT)
    // Whether a version-2 tile offers "查看" (the market's detail sheet).
    Q_PROPERTY(bool canViewInMarket READ canViewInMarket CONSTANT)
public:
    // Opens the sheet (tiles read once, off the UI thread) and completes
    // with the id selected when it closes.
    static QCoro::Task<QString> showChooseFocusThemeDialog(QString selectedId, QString uuid = {});

    // The market's detail sheet of one theme; installed by the market.
    // Without it, tiles offer no "查看".
    static void setThemeInfoOpener(std::function<void(const QString &themeId)> opener);

    FocusThemeChooser(QString selectedId, QString uuid, QObject *parent = nullptr);

    void setTiles(const FocusThemeTiles::Lists &lists);
    QString selectedId() const { return _selectedId; }
    QString uuid() const { return _uuid; }
    bool showDefaultSwitch() const { return !_uuid.isEmpty(); }
    bool useDefault() const { return _selectedId.isEmpty(); }
    FocusThemeTileModel *version2Tiles() const { return _version2; }
    FocusThemeTileModel *version1Tiles() const { return _version1; }
    bool canViewInMarket() const;
    int requestId() const { return _requestId; }
    int moreRequestId() const { return _moreRequestId; }

    // A tap on a tile.
    Q_INVOKABLE void select(const QString &themeId);
    // The default switch: on selects "", off selects the setting `focusTheme`.
    Q_INVOKABLE void setUseDefault(bool on);
    // Whether the tile shows the personalisation chip: it is selected and
    // its info has a non-empty `setting` list.
    Q_INVOKABLE bool showsChip(const QString &themeId, bool hasSetting) const;
    // The chip: the personalisation sheet of the tile's theme, for the
    // chooser's focus mode (or shared when there is none).
    Q_INVOKABLE void personalise(const QString &themeId);
    // "查看" of a version-2 tile's menu.
    Q_INVOKABLE void viewInMarket(const QString &themeId);
    // "更多": the sheet with the import and reinstall rows.
    Q_INVOKABLE void showMore();
    // "导入自定义主题": the file picker, then importPackage with the file
    // picked (cancelling does nothing).
    Q_INVOKABLE void importFromFile();
    // Installs a picked package (not awaited): "导入成功", or "导入失败" and
    // why. The grids are not rebuilt.
    Q_INVOKABLE void importPackage(const QUrl &file);
    // "加载初始主题": reinstalls the built-in themes (not awaited) and closes
    // the "更多" sheet.
    Q_INVOKABLE void reinstallBuiltInThemes();

Q_SIGNALS:
    void selectedIdChanged();

private:
    QString _selectedId;
    QString _uuid;
    FocusThemeTileModel *_version2;
    FocusThemeTileModel *_version1;
    int _requestId = 0;
    int _moreRequestId = 0;
};
