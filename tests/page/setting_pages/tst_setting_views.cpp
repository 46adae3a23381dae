// Loads the settings pages (every sub-page, in both languages, light and
// dark), the welcome, permission and choose-app pages, checks their parts
// and saves PNGs under <build>/screenshots/.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>

#include "app_globals.h"
#include "localization/better_localization.h"
#include "object/user.h"
#include "page/me/account_manager.h"
#include "page/route/app_theme.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/setting/pages/choose_app_model.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"
#include "widget/setting_row_state.h"
#include "window_grab.h"

namespace {
// The row states of every settings row under `item` (delegates are found
// through the visual tree, not the object tree).
void collectRowStates(QQuickItem *item, QList<SettingRowState *> &out) {
    // A row's state is looked for among the item's direct QObject children, because childItems()
    // returns only visual items. That is why each item is walked twice.
    for (QObject *child : item->children())
        if (auto *state = qobject_cast<SettingRowState *>(child))
            out << state;
    // Depth first: an item's own states come before those of the items nested in it.
    for (QQuickItem *child : item->childItems())
        collectRowStates(child, out);
}
// The root is dereferenced at once, so it must not be null. The list is a snapshot of borrowed
// pointers: rows created after the call, for instance by a tap, are not in it.
QList<SettingRowState *> rowStates(QQuickItem *root) {
    QList<SettingRowState *> out;
    collectRowStates(root, out);
    return out;
}
} // namespace

// The functions share the settings, the theme, the item store and the recorded UI requests, and
// these outlive a data row. So each test function sets the locale and mode it needs before it
// loads a page.
class TestSettingViews : public QObject {
    Q_OBJECT

    RecordingUiBridge ui;
    // The folder is deleted with the test object, which happens after cleanupTestCase() has closed
    // the store inside it.
    QTemporaryDir storeDir;

    // The root object is resized to the view, so the height decides how much of a page its PNG can
    // show. The locale and theme mode have to be set before the call.
    void load(QQuickView &view, const QString &page, const QVariantMap &arguments, int height) {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        // Initial properties are applied while the root object is created, so they must be in
        // place before setSource().
        view.setInitialProperties({{QStringLiteral("routeArguments"), arguments}});
        // The colour is read once here and does not follow a later change of mode.
        view.setColor(AppTheme::instance()->scaffoldBackground());
        view.resize(600, height);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Setting/%1.qml").arg(page)));
        // The root object is null when the QML failed to load. The error list is tested first
        // because first() needs a non-empty list.
        QVERIFY2(view.rootObject(), qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

private Q_SLOTS:
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
        BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(storeDir.path()));
        // Qt Quick Controls takes its style when it is first loaded, so this has to come before
        // any page is.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        Tests::setAppDynamicColor(QColor(0xFFFFC107));
        UserBasicInfo info;
        info.id = 1024;
        info.username = QStringLiteral("Tarvo 用户");
        info.phone = QStringLiteral("-1");
        info.email = QStringLiteral("user@tarvo.example");
        info.google = false;
        Tests::appAccounts()->setUser(new User(QStringLiteral("t"), info));
    }
    void cleanupTestCase() {
        Tests::appAccounts()->setUser(nullptr);
        BoxDatabaseHelper::instance()->close();
    }

    // Two locales times ten pages give 20 rows. The empty page name stands for the top level. Each
    // page gets one mode, the same in both languages.
    void settingPages_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("mode");
        for (const char *locale : {"zh-CN", "en-US"}) {
            for (const char *page : {"", "account", "appearance", "scene", "schedule", "statistic", "help", "data",
                                     "general", "more"}) {
                // The QByteArray makes == compare the text; two const char pointers would compare
                // addresses.
                const char *mode = QByteArray(page) == "appearance" || QByteArray(page) == "" ? "dark" : "light";
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(page), QString::fromLatin1(locale))))
                    << QString::fromLatin1(page) << QString::fromLatin1(locale) << QString::fromLatin1(mode);
            }
        }
    }
    void settingPages() {
        QFETCH(QString, page);
        QFETCH(QString, locale);
        QFETCH(QString, mode);
        // Set before loading, since it only catches messages logged from here on. A warning that
        // names a QML file under this path then fails the row.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo/Setting")));
        Tests::appSettings()->setValue(QStringLiteral("locale"), locale);
        AppTheme::instance()->setMode(mode);
        // "data", "general" and "more" have no data key: reach them through
        // the top level's row, as a tap does.
        QVariantMap arguments;
        // The page below lives on while the sub-page shows its groups.
        QQuickView top;
        // The "more" row is looked for on the account page, so that page is opened first; "data"
        // and "general" start from the top level with no arguments.
        if (page == QLatin1String("data") || page == QLatin1String("general") || page == QLatin1String("more")) {
            load(top, QStringLiteral("SettingPage"),
                 page == QLatin1String("more") ? QVariantMap{{QStringLiteral("page"), QStringLiteral("account")}}
                                               : QVariantMap{},
                 800);
            const auto states = rowStates(qobject_cast<QQuickItem *>(top.rootObject()));
            // Row titles are compared in translated form, so this lookup relies on the locale set
            // above.
            const QString title = i18n(page == QLatin1String("data")      ? QStringLiteral("数据")
                                       : page == QLatin1String("general") ? QStringLiteral("通用与杂项")
                                                                          : QStringLiteral("更多账号信息"));
            for (SettingRowState *state : states)
                if (state->item() && state->item()->title() == title)
                    state->tap();
            QVERIFY(!ui.pushes.isEmpty());
            // The arguments the tap pushed go unchanged into the second load.
            arguments = ui.pushes.last().second;
            top.hide();
        } else if (!page.isEmpty()) {
            arguments = {{QStringLiteral("page"), page}};
        }
        // Declared after top, so it is destroyed first and the page below outlives the sub-page.
        QQuickView view;
        load(view, QStringLiteral("SettingPage"), arguments, page == QLatin1String("scene") ? 2300 : 1500);
        // Retries for a few seconds, so the form may appear later than the root object.
        QTRY_VERIFY(view.rootObject()->findChild<QQuickItem *>(QStringLiteral("settingForm")));
        // Unfold every foldable row, as a tap does.
        for (SettingRowState *state : rowStates(qobject_cast<QQuickItem *>(view.rootObject())))
            if (state->item() && state->item()->foldsBottom() && !state->expanded())
                state->tap();
        // The folds open over 300 ms.
        QTest::qWait(1200);
        // "account" in zh-CN gives setting_account_zh-CN; the empty page name becomes "top".
        QVERIFY(!saveWindowPng(&view, QStringLiteral("setting_%1_%2")
                                          .arg(page.isEmpty() ? QStringLiteral("top") : page, locale))
                     .isEmpty());
    }

    void otherPages_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("locale");
        for (const char *locale : {"zh-CN", "en-US"})
            for (const char *page : {"WelcomePage", "PermissionPage", "ChooseAppPage"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(page), QString::fromLatin1(locale))))
                    << QString::fromLatin1(page) << QString::fromLatin1(locale);
    }
    void otherPages() {
        QFETCH(QString, page);
        QFETCH(QString, locale);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo/Setting")));
        Tests::appSettings()->setValue(QStringLiteral("locale"), locale);
        AppTheme::instance()->setMode(QStringLiteral("light"));
        // The lambda captures nothing, so the coroutine cannot refer to a closure that is already
        // gone. It is set before loading so the page lists these two fixed entries and not the
        // machine's own apps.
        InstalledApps::setLister([]() -> QCoro::Task<QList<InstalledApp>> {
            co_return QList<InstalledApp>{{QStringLiteral("Text Editor"), QStringLiteral("org.example.Editor"), {}},
                                          {QStringLiteral("Calculator"), QStringLiteral("org.example.Calculator"), {}}};
        });
        QQuickView view;
        load(view, page, {}, 900);
        // The alert check below does not retry, so the dialog must have been requested within this
        // wait.
        QTest::qWait(page == QLatin1String("WelcomePage") ? 2600 : 500);
        QVERIFY(!saveWindowPng(&view, QStringLiteral("%1_%2").arg(page, locale)).isEmpty());
        // The lister is static and would otherwise stay in place for the next row.
        InstalledApps::setLister({});
        // The welcome page's agreement dialog is open over it.
        if (page == QLatin1String("WelcomePage"))
            QVERIFY(!ui.requests.isEmpty() && ui.requests.last().kind == QLatin1String("alert"));
        // Runs for all three pages while the view still exists. An empty list stops the loop
        // before last() is called; otherwise it ends once the latest request no longer counts as
        // open.
        while (!ui.requests.isEmpty() && UiBridge::isOpen(ui.requests.last().id))
            ui.reportClosed(ui.requests.last().id);
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included below
// it.
QTEST_MAIN(TestSettingViews)
#include "tst_setting_views.moc"
