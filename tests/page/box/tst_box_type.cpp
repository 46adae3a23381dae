/*
 * Checks what the box-type table, the one-line description and the item colour return for given
 * kinds and JSON texts. Qt Test calls each slot ending in _data first, then runs the slot of the
 * same name once per row, which fetches the columns by name and type. The locale and the accent
 * colour are shared by the whole process, so tests that change them rely on cleanup() to put them
 * back.
 */
#include <QFont>
#include <QGuiApplication>
#include <QRawFont>
#include <QtTest>

#include "app_globals.h"
#include "app_host.h"
#include "localization/better_localization.h"
#include "page/box/box_type.h"
#include "page/box/boxdata_helper.h"
#include "page/route/app_theme.h"
#include "utils/settings.h"

// The kinds of box items: the type table, the one-line description and the
// colour of an item.
class TestBoxType : public QObject {
    Q_OBJECT

    static BoxData item(const QString &type, const QString &data, const QString &metadata = QStringLiteral("{}")) {
        return BoxData(QStringLiteral("u"), type, 1000, data, metadata);
    }

private Q_SLOTS:
    // Qt Test runs this after each data row, also after a failed one, so a locale or accent set by
    // one test doesn't reach the next.
    void cleanup() {
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        Tests::setAppDynamicColor(QColor(0xFF2196F3));
    }

    void table_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<bool>("confirmDelete");
        QTest::addColumn<QStringList>("properties");
        // The names are the Chinese ones, so these rows hold only while the locale is zh-CN.
        // Properties are compared as lists, so their order counts too.
        QTest::newRow("todo") << "todo" << "待办" << QRgb(0xFF2196F3) << false
                              << QStringList{"star", "time", "repeat", "reminder", "location", "color", "note"};
        QTest::newRow("anniversary") << "anniversary" << "纪念日" << QRgb(0xFF9C27B0) << true << QStringList{};
        QTest::newRow("focusMode") << "focusMode" << "专注模式" << QRgb(0xFFFF9800) << true
                                   << QStringList{"star", "sticky_on_top", "time", "timelapse", "reminder", "location", "note"};
        QTest::newRow("focusRecord") << "focusRecord" << "专注记录" << QRgb(0xFFFFC107) << true
                                     << QStringList{"star", "sticky_on_top", "time", "timelapse", "location", "color", "note"};
        QTest::newRow("countdown") << "countdown" << "倒数日" << QRgb(0xFFF44336) << true
                                   << QStringList{"star", "sticky_on_top", "time", "reminder", "color", "note"};
        QTest::newRow("scene") << "scene" << "场景" << QRgb(0xFF03A9F4) << true
                               << QStringList{"star", "sticky_on_top", "color", "note"};
        QTest::newRow("appData") << "appData" << "场景应用数据" << QRgb(0xFF607D8B) << true
                                 << QStringList{"star", "sticky_on_top", "time", "location", "color", "note"};
        QTest::newRow("unknown") << "unknown" << "未知类型" << QRgb(0xFF9E9E9E) << false << QStringList{};
        // A kind the table doesn't know must give the same values as "unknown" and not fail; the
        // empty text below follows the same rule.
        QTest::newRow("a later version's kind") << "habit" << "未知类型" << QRgb(0xFF9E9E9E) << false << QStringList{};
        QTest::newRow("empty text") << "" << "未知类型" << QRgb(0xFF9E9E9E) << false << QStringList{};
    }

    // The three ways of asking give the same row.
    void table() {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QRgb, color);
        QFETCH(bool, confirmDelete);
        QFETCH(QStringList, properties);
        const BoxDataTypeInfo byName = getBoxDataInfo(type);
        QCOMPARE(byName.name, name);
        QCOMPARE(byName.color.rgba(), color);
        QCOMPARE(byName.confirmDelete, confirmDelete);
        QCOMPARE(byName.properties, properties);
        QCOMPARE(byName.type, boxDataTypeOf(type));
        QCOMPARE(getBoxDataInfo(item(type, "{}")), byName);
        QCOMPARE(getBoxDataInfo(byName.type), byName);
        // Built from typeName() and not from the fetched text, since "habit" and the empty text
        // share the row of the unknown kind.
        QCOMPARE(boxDataTypeText(byName.type), QStringLiteral("BoxDataType.") + byName.typeName());
    }

    // Names follow the language of the moment; rows are never cached.
    void namesFollowTheLanguage() {
        QVERIFY(BetterLocalizationExtension::loadFrom(AppHost::assetsDir() + QStringLiteral("/translation")));
        // The same kind is read in Chinese first and in English at the end, so a name kept from
        // the first read would fail the last check.
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        QCOMPARE(getBoxDataInfo(BoxDataType::countdown).name, QStringLiteral("倒数日"));
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("en-US"));
        // One character from U+4E00 to U+9FFF is enough to match, such as 倒 (U+5012) in 倒数日.
        static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
        for (BoxDataType type : boxDataTypes())
            QVERIFY2(!getBoxDataInfo(type).name.contains(chinese), qPrintable(getBoxDataInfo(type).name));
        // The loop would also accept an empty name, so one name is checked exactly.
        QCOMPARE(getBoxDataInfo(BoxDataType::countdown).name, QStringLiteral("Countdown"));
    }

    // Every kind's icon is a glyph of the app's icon font.
    void iconsExistInFont() {
        // Must come before the QFont below: for a family that isn't registered, Qt picks a
        // substitute, and the glyph checks would then look at the wrong font.
        AppTheme::installFonts();
        const QRawFont raw = QRawFont::fromFont(QFont(QStringLiteral("MaterialIcons")));
        QVERIFY(raw.isValid());
        for (BoxDataType type : boxDataTypes())
            QVERIFY2(raw.supportsCharacter(getBoxDataInfo(type).icon.at(0)), qPrintable(getBoxDataInfo(type).iconName));
    }

    void description_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected");
        // The space at the end is expected back: the content isn't trimmed.
        QTest::newRow("todo") << "todo" << "{\"status\":\"undone\",\"content\":\"Buy milk \"}" << "Buy milk ";
        QTest::newRow("focus mode") << "focusMode" << "{\"name\":\"Deep\"}" << "Deep";
        QTest::newRow("focus record with a number name") << "focusRecord" << "{\"name\":42}" << "42";
        QTest::newRow("countdown: the date only") << "countdown" << "{\"icon\":\"🗓\",\"name\":\"Trip\"}" << "Trip 2025-03-12";
        QTest::newRow("local scene") << "scene" << "{\"name\":\"Home\",\"type\":\"local\"}" << "Home 本地场景";
        QTest::newRow("cloud scene") << "scene" << "{\"name\":\"Desk\",\"type\":\"cloud\"}" << "Desk 云桌";
        // A missing type gives the same text as "cloud".
        QTest::newRow("scene without a type") << "scene" << "{\"name\":\"Desk\"}" << "Desk 云桌";
        QTest::newRow("anniversary") << "anniversary" << "{\"name\":\"x\"}" << "";
        QTest::newRow("app data") << "appData" << "{\"name\":\"x\"}" << "";
        QTest::newRow("unknown kind") << "habit" << "{\"content\":\"x\"}" << "";
        // Valid JSON, but an array: the result is an empty text.
        QTest::newRow("data not an object") << "todo" << "[1]" << "";
    }
    void description() {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, expected);
        BoxData it = item(type, data);
        // Local time, late in the day: the countdown row must show this local date without the
        // time. At UTC-5 this moment is already 04:30 on 13 March in UTC, so a date taken in UTC
        // would be wrong there.
        it.endTime = QDateTime(QDate(2025, 3, 12), QTime(23, 30)).toMSecsSinceEpoch();
        QCOMPARE(BoxDataHelper::getBoxDataDescription(it), expected);
    }

    void color_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<QRgb>("expected"); // 0: the accent colour
        QTest::newRow("six digits with #") << "todo" << "{}" << "{\"color\":\"#1a2b3c\"}" << QRgb(0xFF1A2B3C);
        QTest::newRow("six digits without #") << "todo" << "{}" << "{\"color\":\"1A2B3C\"}" << QRgb(0xFF1A2B3C);
        // 80 is the alpha and 1A2B3C the red, green and blue; the six-digit rows above get alpha
        // FF.
        QTest::newRow("eight digits: alpha first") << "countdown" << "{}" << "{\"color\":\"#801A2B3C\"}" << QRgb(0x801A2B3C);
        QTest::newRow("no colour") << "todo" << "{}" << "{}" << QRgb(0);
        QTest::newRow("seven digits") << "todo" << "{}" << "{\"color\":\"#1A2B3C4\"}" << QRgb(0);
        // Keeping only the low 32 bits would leave 801A2B3C, a plausible colour, so the length
        // itself has to rule this out.
        QTest::newRow("ten digits") << "todo" << "{}" << "{\"color\":\"FF801A2B3C\"}" << QRgb(0);
        QTest::newRow("not hex") << "scene" << "{}" << "{\"color\":\"#GG0000\"}" << QRgb(0);
        // Removing every # would leave the valid 1A2B3C; the sign is accepted only in front.
        QTest::newRow("# inside") << "todo" << "{}" << "{\"color\":\"1A2#B3C\"}" << QRgb(0);
        // The number has six digits and would pass if turned into text, as the name 42 is in
        // description_data().
        QTest::newRow("not a text") << "todo" << "{}" << "{\"color\":123456}" << QRgb(0);
        QTest::newRow("focus record: nested colour wins")
            << "focusRecord" << "{\"data\":{\"color\":\"#FF4CAF50\"}}" << "{\"color\":\"#000000\"}" << QRgb(0xFF4CAF50);
        // The metadata holds a valid colour, yet the accent is expected: a focus record doesn't
        // fall back to its metadata.
        QTest::newRow("focus record without one") << "focusRecord" << "{\"data\":{}}" << "{\"color\":\"#000000\"}" << QRgb(0);
    }
    void color() {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, metadata);
        QFETCH(QRgb, expected);
        const BoxData it = item(type, data, metadata);
        // Neither accent equals the one cleanup() sets, so a value kept from before shows up. Rows
        // with their own colour must give it under both accents.
        Tests::setAppDynamicColor(QColor(0xFF112233));
        QCOMPARE(BoxDataHelper::getBoxDataColor(it).rgba(), expected ? expected : QRgb(0xFF112233));
        // The accent colour is read at each call.
        Tests::setAppDynamicColor(QColor(0xFF445566));
        QCOMPARE(BoxDataHelper::getBoxDataColor(it).rgba(), expected ? expected : QRgb(0xFF445566));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it, or the
// Q_OBJECT code is missing at link time.
QTEST_MAIN(TestBoxType)
#include "tst_box_type.moc"
