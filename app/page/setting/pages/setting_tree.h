#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class SettingItem;
class SettingItemGroup;

// The whole settings tree: the six top-level groups with every sub-page's
// groups hung under their rows. Texts are looked up when the tree is built.
// With an engine, rows get their drawn parts (swatches, choices, own
// switches, chips); without one (tests of the rules) only the rows.
class SettingTree {
public:
    static QList<SettingItemGroup *> build(QObject *owner, QQmlEngine *engine);

    // The data keys of the top-level rows that open a sub-page directly.
    static QStringList topLevelDataKeys();

    // The deployment's addresses (a stored setting of that name, else the
    // built-in value).
    static QString deploymentValue(const QString &key);
};

// The rules behind the drawn parts of the tree (choices, swatches, own
// switches, chips): QML calls them, tests call them directly.
class SettingPageActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static SettingPageActions *instance();
    static SettingPageActions *create(class QQmlEngine *, class QJSEngine *);

    // The choices: "darkMode", "textScale", "focusCardTint",
    // "focusCardFontIndex", "statisticClassifiedMode".
    Q_INVOKABLE static int selectedChoice(const QString &choice);
    Q_INVOKABLE static void pickChoice(const QString &choice, int index);
    // The button labels of a choice (translated).
    Q_INVOKABLE static QStringList choiceLabels(const QString &choice);

    // The preset accent colours: [{name, hex}] in display order.
    Q_INVOKABLE static QVariantList presetColors();
    Q_INVOKABLE static bool isSwatchSelected(const QString &hex);
    // Tap on a swatch: clears the fixed colour when it is this one, else
    // sets it; then the accent colour is recomputed.
    Q_INVOKABLE static void tapSwatch(const QString &hex);
    Q_INVOKABLE static void clearFixedColor();

    // The own switches: "focusDaySplitHour" and
    // "autoDeleteTodoAfterFinishNextDay".
    Q_INVOKABLE static bool ownSwitchOn(const QString &key);
    // The switch was operated (on: the new position).
    Q_INVOKABLE static void setOwnSwitch(const QString &key, bool on);
    // The row was tapped.
    static void tapOwnSwitch(const QString &key);

    // The sample focus mode of the card previews.
    Q_INVOKABLE static QVariantMap sampleFocusMode();
    // The display name of the fourth card font.
    static QString fourthFontName();

    Q_INVOKABLE static void openLink(const QString &url);
    // "resetCard" / "resetAvatar" of the account rows.
    Q_INVOKABLE static void runAccountAction(const QString &name);
    // SettingPageState::getSocialGroup for QML.
    Q_INVOKABLE static QVariantList socialGroup();
    // The file URL of a picture named "assets/..." (the app's assets folder).
    Q_INVOKABLE static QUrl assetUrl(const QString &path);
    // The app version text shown on the about page.
    Q_INVOKABLE static QString versionText();

private:
    explicit SettingPageActions(QObject *parent = nullptr) : QObject(parent) {}
};
