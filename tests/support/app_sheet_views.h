#pragma once

// The base of the screenshot programs that open sheets over the whole app:
// the real settings database, Main.qml in a view (480 x 860 unless the
// program asks for another size) with the root navigator, and the helpers
// that wait for a sheet, shoot the window in light and dark
// (build/screenshots/<prefix>_<name>_<theme>.png) and go back to the home
// route. Header-only: each program links the app already.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>
#include <memory>

#include "app_globals.h"
#include "app_host.h"
#include "localization/better_localization.h"
#include "page/route/app_theme.h"
#include "page/route/route_manager.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "wait_for.h"
#include "window_grab.h"

class AppSheetViews : public QObject {
protected:
    explicit AppSheetViews(QString shotPrefix) : _shotPrefix(std::move(shotPrefix)) {}

    std::unique_ptr<QQuickView> view;

    static QQuickItem *findItem(QQuickItem *root, const QString &name) {
        if (!root)
            return nullptr;
        if (root->objectName() == name && root->isVisible())
            return root;
        const auto children = root->childItems();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (QQuickItem *found = findItem(*it, name))
                return found;
        return nullptr;
    }

    Settings *settings() const { return Tests::appSettings(); }
    QObject *navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }
    QQuickItem *top() const { return navigator()->property("currentItem").value<QQuickItem *>(); }
    QStringList stack() const { return RouteManager::instance()->stack(); }
    QQuickItem *item(const QString &name) const { return findItem(view->contentItem(), name); }
    void settle(int ms = 450) { QTest::qWait(ms); }
    void shots(const QString &name) {
        for (const QString &theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            AppTheme::instance()->setMode(theme);
            settle(250);
            QVERIFY2(!saveWindowPng(view.get(), QStringLiteral("%1_%2_%3").arg(_shotPrefix, name, theme)).isEmpty(),
                     qPrintable(name));
        }
        AppTheme::instance()->setMode(QStringLiteral("light"));
    }
    void closeToHome() {
        UiBridge::instance()->popToHome();
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
        settle(350);
    }
    // Waits until `sheets` routes lie over the home route, then lets them
    // settle.
    void waitForSheet(int sheets = 1, int settleMs = 600) {
        QTRY_VERIFY(stack().size() > sheets);
        settle(settleMs);
    }

    // The Material style, fonts, settings database and translations, with the
    // welcome page marked seen.
    void prepareApp() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        AppTheme::installFonts();
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
        settings()->setValue(QStringLiteral("showV4WelcomePage"), QStringLiteral("true"));
    }
    // Main.qml in the view, shown and settled on its home route.
    void openApp(QSize size = QSize(480, 860)) {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(size);
        TarvoAppLaunch launch;
        launch.engine = view->engine();
        launch.window = view.get();
        launch.dataDir = qEnvironmentVariable("TARVO_DATA_DIR");
        AppHost::set(launch);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml")));
        QVERIFY(view->rootObject());
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(top());
        settle(1500);
    }
    void closeApp() {
        view.reset();
        AppHost::set(TarvoAppLaunch{});
    }

private:
    QString _shotPrefix;
};
