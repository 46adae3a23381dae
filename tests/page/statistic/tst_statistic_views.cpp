// The statistics page drawn with a year of generated records and with none,
// light and dark, saved as PNGs; and its scene chooser, cards and record
// rows present, with no QML warnings.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "app_globals.h"
#include "fake_clock.h"
#include "page/route/app_theme.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/statistic/statistic_page_model.h"
#include "statistic_test_support.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"
#include "window_grab.h"

using namespace StatTest;

class TestStatisticViews : public QObject {
    Q_OBJECT
    QTemporaryDir _storeDir;

    QList<BoxData> yearOfRecords() {
        QRandomGenerator random(7);
        const QStringList names{"阅读", "写作", "编程", "运动"};
        const QStringList colors{"#F44336", "#2196F3", "#4CAF50", "#FF9800"};
        QList<BoxData> items;
        const QDate today(2025, 3, 14);
        for (QDate day = today.addDays(-365); day <= today; day = day.addDays(1)) {
            const int focuses = random.bounded(4);
            for (int i = 0; i < focuses; ++i) {
                const int kind = random.bounded(names.size());
                const qint64 start = at(day.year(), day.month(), day.day(), 8 + 3 * i + random.bounded(2), random.bounded(50));
                if (start > at(2025, 3, 14, 15, 0))
                    continue;
                items.append(focus(QString(), start, 20 + random.bounded(70), names.at(kind), colors.at(kind),
                                   QStringLiteral("mode-%1").arg(kind)));
            }
        }
        // Today and yesterday, so that the today card and the day's ring show.
        for (int i = 0; i < 4; ++i) {
            items.append(focus(QString(), at(2025, 3, 14, 8 + 2 * i, 10), 25 + 10 * i, names.at(i), colors.at(i),
                               QStringLiteral("mode-%1").arg(i)));
            items.append(focus(QString(), at(2025, 3, 13, 9 + 3 * i, 0), 40, names.at(i), colors.at(i),
                               QStringLiteral("mode-%1").arg(i)));
        }
        return items;
    }

private Q_SLOTS:
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
        BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(_storeDir.path()));
        QQuickStyle::setStyle(QStringLiteral("Material"));
        Tests::setAppDynamicColor(QColor(0xFF2196F3));
    }
    void cleanupTestCase() { BoxDatabaseHelper::instance()->close(); }

    void page_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("seeded");
        QTest::newRow("light") << "light" << true;
        QTest::newRow("dark") << "dark" << true;
        QTest::newRow("light empty") << "light" << false;
        QTest::newRow("dark empty") << "dark" << false;
    }
    void page() {
        QFETCH(QString, mode);
        QFETCH(bool, seeded);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo")));
        FakeClock clock(at(2025, 3, 14, 15, 20));
        Tests::waitFor(BoxDataTool::clear());
        if (seeded) {
            QList<BoxData> items = yearOfRecords();
            Tests::waitFor(BoxDataTool::setMany(items, false));
        }
        AppTheme::instance()->setMode(mode);
        StatisticPageModel model;
        model.setVisible(true);
        Tests::waitFor(model.load());

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
        view.setColor(AppTheme::instance()->scaffoldBackground());
        view.resize(560, 2600);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Statistic/StatisticPageBody.qml")));
        QVERIFY2(view.rootObject(), qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *root = view.rootObject();
        // The cards are built over the first frames.
        QTRY_VERIFY(root->findChild<QQuickItem *>("heatGrid"));
        for (const char *name : {"sceneChooser", "helpLink", "checkInDataCard", "todayFocusDataCard", "distributionCard",
                                 "rangeFocusTimeCard", "heatMapCard", "totalFocusDataCard", "allRecordHeader"})
            QTRY_VERIFY2(root->findChild<QQuickItem *>(name), name);
        // The record list's head shows once every card above it stands.
        QTRY_VERIFY(root->findChild<QQuickItem *>("allRecordHeader")->isVisible());
        auto *empty = root->findChild<QQuickItem *>("recordEmpty");
        QVERIFY(empty);
        // The records card shows once its first computation is in (later on
        // a busy machine); only then does its empty note follow the records.
        auto *header = root->findChild<QQuickItem *>("allRecordHeader");
        auto *records = header->property("cardState").value<QObject *>();
        QVERIFY(records);
        QTRY_VERIFY_WITH_TIMEOUT(header->isVisible() && records->property("ready").toBool()
                                     && !records->property("busy").toBool(), 15000);
        QCOMPARE(empty->isVisible(), !seeded);
        QTest::qWait(400);
        const QString name = QStringLiteral("statistic_%1%2").arg(mode, seeded ? QString() : QStringLiteral("_empty"));
        QVERIFY(!saveWindowPng(&view, name).isEmpty());

        // Hiding the page empties the body.
        model.setVisible(false);
        QTRY_VERIFY(!root->findChild<QQuickItem *>("heatGrid"));
    }
};

QTEST_MAIN(TestStatisticViews)
#include "tst_statistic_views.moc"
