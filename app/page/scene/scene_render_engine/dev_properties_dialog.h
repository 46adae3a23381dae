#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <vector>

class SceneRenderEngineV2;

// The properties dialog of a theme project ("属性"): the tab "全局" edits
// a value for every language at once (and the colour and the two developer
// switches), each language tab edits that language's copy of the info.
//
// Its property list holds the engine's live info map first, then the map
// of each language's lang/<locale>/info.json (made from the live map when
// missing), read afresh each time the dialog opens.
class DevPropertiesDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the developer toolbar")
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged)
    // [{"title", "subtitle"}]: "全局", then each language's name above its
    // English name.
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString nameText READ nameText NOTIFY valuesChanged)
    Q_PROPERTY(QString descriptionText READ descriptionText NOTIFY valuesChanged)
    Q_PROPERTY(QString versionText READ versionText NOTIFY valuesChanged)
    Q_PROPERTY(QColor themeColor READ themeColor NOTIFY valuesChanged)
    Q_PROPERTY(bool isFocusTheme READ isFocusTheme NOTIFY valuesChanged)
    Q_PROPERTY(bool hasFocusMode READ hasFocusMode NOTIFY valuesChanged)
    Q_PROPERTY(QString themeId READ themeId NOTIFY valuesChanged)
public:
    using Json = nlohmann::ordered_json;

    // Reads the language files (making the missing ones) and builds the
    // dialog's state; nullptr (the reason printed) when a file cannot be
    // made or read.
    static DevPropertiesDialog *build(SceneRenderEngineV2 *engine, QObject *parent = nullptr);
    // build() and the dialog shown; nullptr when it cannot open.
    static DevPropertiesDialog *open(SceneRenderEngineV2 *engine);

    int tabIndex() const { return _tabIndex; }
    void setTabIndex(int index);
    QVariantList tabs() const;
    const std::vector<Json> &propertyList() const { return _list; }

    // Subtitles of the three value rows: the tab's values on a language
    // tab, empty on "全局".
    QString nameText() const { return valueText("name"); }
    QString descriptionText() const { return valueText("description"); }
    QString versionText() const { return valueText("version"); }
    QColor themeColor() const;
    // A missing key reads as on.
    bool isFocusTheme() const;
    // A missing key reads as off.
    bool hasFocusMode() const;
    QString themeId() const;

    // "名称", "描述", "版本号": the text dialog for that key on the tab.
    Q_INVOKABLE void editInfo(const QString &key);
    // The text dialog's "完成": false (with a toast) when a version is not a
    // whole number, and the text dialog stays open. On a language tab the
    // value is written to that language's file at once; on "全局" the user
    // confirms "确定应用到所有语言？" first. Versions are stored as numbers.
    bool confirmEdit(const QString &key, const QString &text);
    // The confirmed "应用" of "全局".
    void applyToAllLanguages(const QString &key, const Json &value);

    // "主题色": the colour picker; the first colour chosen is applied.
    Q_INVOKABLE void pickThemeColor();
    void applyThemeColor(const QColor &color);
    // The two switches: "isFocusTheme", "hasFocusMode".
    Q_INVOKABLE void setFlag(const QString &key, bool on);
    // "ID": the id on the clipboard, "已复制".
    Q_INVOKABLE void copyId();

Q_SIGNALS:
    void tabIndexChanged();
    void valuesChanged();

private:
    explicit DevPropertiesDialog(SceneRenderEngineV2 *engine, QObject *parent = nullptr);
    QString valueText(const char *key) const;
    QString projectPath() const;
    void publishLiveInfo();

    QPointer<SceneRenderEngineV2> _engine;
    std::vector<Json> _list;
    int _tabIndex = 0;
};
