// The entry point the host's engine calls once its window is up.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>

#include "app_export.h"
#include "app_host.h"
#include "engine_entry.h"
#include "page/route/self_test.h"

extern "C" TARVO_APP_EXPORT int tarvo_app_main(TarvoAppLaunch *launch) {
    if (!launch || launch->version != 1 || !launch->engine || !launch->view)
        return 1;
    AppHost::set(*launch);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    if (AppHost::arguments().contains(QStringLiteral("--self-test")))
        return SelfTest::start(launch->engine, launch->view) ? 0 : 1;

    QQmlComponent component(launch->engine, QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml")));
    QObject *root = component.create();
    auto *item = qobject_cast<QQuickItem *>(root);
    if (!item) {
        qWarning().noquote() << component.errorString();
        delete root;
        return 1;
    }
    item->setParent(launch->view);
    item->setParentItem(launch->view);
    return 0;
}
