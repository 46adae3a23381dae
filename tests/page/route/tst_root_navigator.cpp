// The root navigator under the real app root: a push asked for while a pop
// is under way (the owner of a closing sheet opens its follow-up alert) and
// a pop asked for while a push is under way (a page that is sized by its
// push asks to go) both run once the change is done, in order, with no
// warning from the stack and no recursion.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "app_globals.h"
#include "fake_platform.h"
#include "page/route/route_manager.h"
#include "plugin_registry.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

namespace {
QString pageUrl(const QString &file) { return QUrl::fromLocalFile(QStringLiteral(TARVO_QML_DIR "/") + file).toString(); }
} // namespace

class TestRootNavigator : public QObject {
    Q_OBJECT

    QQuickView *view = nullptr;

    QObject *navigator() const { return view->rootObject()->property("navigator").value<QObject *>(); }
    int depth() const { return navigator()->property("depth").toInt(); }
    QQuickItem *top() const { return navigator()->property("currentItem").value<QQuickItem *>(); }
    // Routes the navigator made that are neither in the stack nor leaving:
    // what a dropped push leaves behind at the window's top left.
    int strayRoutes() const {
        QSet<QQuickItem *> stacked;
        for (int i = 0; i < depth(); ++i) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(navigator(), "get", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
            stacked.insert(item);
        }
        int n = 0;
        for (QQuickItem *child : qobject_cast<QQuickItem *>(navigator())->childItems())
            if (child->property("isRouteLayer").toBool() && !child->property("closing").toBool() &&
                !stacked.contains(child))
                ++n;
        return n;
    }

private Q_SLOTS:
    void initTestCase() {
        Settings *settings = Tests::appSettings();
        settings->map()->set(QStringLiteral("showV4WelcomePage"), QStringLiteral("true"));
        settings->map()->set(QStringLiteral("lastAppVersion"), QString::number(TARVO_BUILD_NUMBER));
        PluginRegistry::instance()->replaceService(new FakeWebView(true));
        QQuickStyle::setStyle(QStringLiteral("Material"));
        view = new QQuickView();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(820, 600);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Main.qml")));
        QVERIFY(view->rootObject());
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QTRY_VERIFY(top());
    }
    void cleanupTestCase() { delete view; }
    void init() {
        // The stack refusing a change it is asked for in the middle of
        // another would say so; that must not happen.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("cannot (push|pop|replace|clear) while")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Maximum call stack")));
    }
    void cleanup() {
        QMetaObject::invokeMethod(navigator(), "popToHome");
        QTRY_COMPARE(depth(), 1);
        QTRY_COMPARE(RouteManager::instance()->stack(), QStringList{"/"});
    }

    void pushDuringPopAndPopDuringPush() {
        QCOMPARE(depth(), 1);

        // A push during a pop: closing the sheet makes its owner open an
        // alert from inside the close, as the focus-together room does.
        int alertId = 0;
        const int sheetId = UiBridge::registerRequest({{}, [&alertId](const QVariant &) {
                                                           alertId = UiBridge::registerRequest({});
                                                           UiBridge::instance()->showAlertDialog(
                                                               alertId, {QVariantMap{{"text", "保留"}}}, QString(),
                                                               QStringLiteral("确认退出？"));
                                                       }});
        UiBridge::instance()->showBottomDialog(sheetId, QVariantMap{{"title", "Sheet"}});
        QTRY_COMPARE(depth(), 2);
        QCOMPARE(top()->property("requestId").toInt(), sheetId);
        UiBridge::instance()->pop();
        QVERIFY(!UiBridge::isOpen(sheetId));
        QVERIFY(alertId > 0);
        QCOMPARE(depth(), 2);
        QCOMPARE(top()->property("requestId").toInt(), alertId);
        QVERIFY(UiBridge::isOpen(alertId));
        QCOMPARE(navigator()->property("changing").toBool(), false);
        QCOMPARE(strayRoutes(), 0);
        UiBridge::instance()->pop();
        QCOMPARE(depth(), 1);
        QVERIFY(!UiBridge::isOpen(alertId));

        // A pop during a push: the page asks to go while it is pushed; it
        // goes once it is on the stack, and the home route stays.
        QQuickItem *home = top();
        QVariant pushed;
        QMetaObject::invokeMethod(navigator(), "pushPage", Q_RETURN_ARG(QVariant, pushed),
                                  Q_ARG(QVariant, pageUrl(QStringLiteral("PopsWhenSized.qml"))),
                                  Q_ARG(QVariant, QStringLiteral("/test")), Q_ARG(QVariant, QVariantMap()));
        auto *route = pushed.value<QQuickItem *>();
        QVERIFY(route);
        QVERIFY(route->property("closing").toBool());
        QCOMPARE(depth(), 1);
        QCOMPARE(top(), home);
        QCOMPARE(strayRoutes(), 0);

        // Several asked for in one change run in the order asked: a sheet
        // whose close pops the route below and pushes an alert.
        int lastAlert = 0;
        UiBridge::instance()->showBottomDialog(UiBridge::registerRequest({}), QVariantMap{{"title", "Below"}});
        const int upperId = UiBridge::registerRequest({{}, [&lastAlert](const QVariant &) {
                                                           UiBridge::instance()->pop();
                                                           lastAlert = UiBridge::registerRequest({});
                                                           UiBridge::instance()->showAlertDialog(
                                                               lastAlert, {QVariantMap{{"text", "好的"}}}, QString(),
                                                               QStringLiteral("Next"));
                                                       }});
        UiBridge::instance()->showBottomDialog(upperId, QVariantMap{{"title", "Upper"}});
        QCOMPARE(depth(), 3);
        UiBridge::instance()->pop();
        QCOMPARE(depth(), 2);
        QCOMPARE(top()->property("requestId").toInt(), lastAlert);
        QCOMPARE(strayRoutes(), 0);
    }
};

QTEST_MAIN(TestRootNavigator)
#include "tst_root_navigator.moc"
