/*
 * Decides what one settings page shows, once its QML properties are set. Completion of the
 * component starts the single build, which reads the stored route arguments and either takes the
 * given groups or builds the tree and narrows it to a sub-page. Groups and title change together
 * and share one signal, sent at the end.
 */
#include "setting_page_tree.h"

#include <QJSValue>
#include <QQmlEngine>
#include <QTimer>

#include "global.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "page/setting/pages/setting_tree.h"
#include "utils/ui_bridge.h"

namespace {
// A route argument value as the groups it names (objects that are not
// groups are passed over).
QList<SettingItemGroup *> groupsOf(const QVariant &value) {
    // The value may come from QML as a JavaScript array or from C++ as a variant list, and its
    // entries may likewise be plain object pointers or wrapped script values. Both forms are
    // unpacked.
    QVariantList list;
    if (value.canConvert<QJSValue>() && value.value<QJSValue>().isArray())
        list = value.value<QJSValue>().toVariant().toList();
    else
        list = value.toList();
    QList<SettingItemGroup *> groups;
    for (const QVariant &entry : list) {
        QObject *object = entry.value<QObject *>();
        if (!object && entry.canConvert<QJSValue>())
            object = entry.value<QJSValue>().toQObject();
        if (auto *group = qobject_cast<SettingItemGroup *>(object))
            groups << group;
    }
    return groups;
}
} // namespace

SettingPageTree::SettingPageTree(QObject *parent) : QObject(parent) {}

// Only stores the map. Arguments that arrive after the build has run change neither the groups nor
// the title.
void SettingPageTree::setRouteArguments(const QVariantMap &arguments) {
    _arguments = arguments;
    Q_EMIT routeArgumentsChanged();
}

QString SettingPageTree::title() const { return _title.isEmpty() ? i18n(QStringLiteral("设置")) : _title; }

void SettingPageTree::componentComplete() { start(qmlEngine(this)); }

void SettingPageTree::start(QQmlEngine *engine) {
    if (!_firstBuild)
        return;
    _firstBuild = false;
    // A "setting" key that holds null counts as not given, so the tree is built in that case too.
    const bool hasSetting = _arguments.contains(QStringLiteral("setting")) &&
                            !_arguments.value(QStringLiteral("setting")).isNull();
    _title = _arguments.value(QStringLiteral("title")).toString();
    const QString page = _arguments.value(QStringLiteral("page")).toString();
    if (hasSetting) {
        _shown = groupsOf(_arguments.value(QStringLiteral("setting")));
    } else {
        _shown = SettingTree::build(this, engine);
        if (!page.isEmpty()) {
            bool found = false;
            for (SettingItemGroup *group : std::as_const(_shown)) {
                for (SettingItem *item : group->items()) {
                    // Only top-level rows are compared. If none matches, the whole tree stays
                    // shown under the route's own title.
                    if (item->data().toString() == page && item->hasGroups()) {
                        _title = item->title();
                        _shown = item->groups();
                        found = true;
                        break;
                    }
                }
                // The assignment above replaced the list this loop walks, so its iterators must
                // not be used again; both loops have to end at once.
                if (found)
                    break;
            }
        }
    }
    // The account sub-page needs a signed-in user: the page gives way to the
    // sign-in page right after it has been shown.
    if (page == QLatin1String("account") && !Global::instance()->accountManager()->isSignedIn()) {
        _sendsToLogin = true;
        QTimer::singleShot(0, this, [] {
            UiBridge::instance()->pop();
            UiBridge::instance()->push(QStringLiteral("/me/login"));
        });
    }
    Q_EMIT shownChanged();
}

// Hands QML the member list itself, not a copy.
QQmlListProperty<SettingItemGroup> SettingPageTree::groupsProperty() { return {this, &_shown}; }
