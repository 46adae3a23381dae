#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "widget/setting_item.h"

// The state of one settings page ("/me/setting"): the groups it shows and
// its title, taken from the route's arguments on the first build. Without
// given groups the page builds the whole tree and, for a "page" key, shows
// the sub-page of the top-level row holding that data key.
class SettingPageTree : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariantMap routeArguments READ routeArguments WRITE setRouteArguments NOTIFY routeArgumentsChanged)
    Q_PROPERTY(QQmlListProperty<SettingItemGroup> groups READ groupsProperty NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title NOTIFY shownChanged)
public:
    explicit SettingPageTree(QObject *parent = nullptr);

    QVariantMap routeArguments() const { return _arguments; }
    void setRouteArguments(const QVariantMap &arguments);
    QList<SettingItemGroup *> groups() const { return _shown; }
    // "设置" (translated) when no title was given or found.
    QString title() const;
    // Whether this page closes itself for the sign-in page.
    bool sendsToLogin() const { return _sendsToLogin; }

    // The first build: reads the arguments (once). `engine` draws the rows'
    // parts; tests pass none.
    void start(class QQmlEngine *engine);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void routeArgumentsChanged();
    void shownChanged();

private:
    QQmlListProperty<SettingItemGroup> groupsProperty();

    bool _firstBuild = true;
    QVariantMap _arguments;
    QList<SettingItemGroup *> _shown;
    QString _title;
    bool _sendsToLogin = false;
};
