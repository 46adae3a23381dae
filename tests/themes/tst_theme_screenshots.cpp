/*
 * Shows each theme page in a window with made-up focus data, waits until its picture settles, and
 * grabs the window. Setup loads the translations and installs the themes afresh, since a render
 * names its theme only by id. Focus data comes in through a fake access object, while the motto
 * and the day's focus time are set on the engine's state builder once the page has loaded. An
 * optional last pass writes preview pictures, and paints those of the themes without a page by
 * hand.
 */
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>
#include <qcoro/qcorotask.h>

#include "app_host.h"
#include "app_globals.h"
#include "localization/better_localization.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/focus_theme_installer.h"
#include "page/scene/scene_render_engine/remote_theme_view.h"
#include "page/scene/scene_render_engine/scene_render_engine_v2.h"
#include "page/scene/scene_render_engine/state_builder.h"
#include "theme_test_support.h"
#include "utils/settings.h"
#include "window_grab.h"
#include "wait_for.h"

// Renders every built-in version-2 theme in work, rest and pause into
// <build>/screenshots/theme-<name>-<state>-<size>[-dark].png for people to
// look at, and checks that each picture shows more than a blank page.
// Run with --force-dark-mode in QTWEBENGINE_CHROMIUM_FLAGS for the dark
// pictures (the "dark" argument names them). With TARVO_WRITE_PREVIEWS set
// to the theme sources folder it also writes the themes' preview pictures.
namespace {

// Set once in main before the tests run. It changes only the file names and skips the previews;
// the page's own colours do not depend on it.
bool g_dark = false;

// Builds the focus state for one phase. countUp swaps only the labels and the colour; the times
// stay the same, so a count-up picture differs from a work picture in its dAction part alone.
Json focusData(const QString &phase, bool countUp) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Json dAction = Json::object();
    dAction["name"] = countUp ? "写作" : "阅读";
    dAction["info"] = countUp ? "自由写作" : "读完第三章";
    dAction["actionName"] = countUp ? "正计时" : "番茄计时";
    dAction["style"] = Json{{"color", countUp ? "#7E57C2" : "#FF9800"}};
    // The durations are milliseconds written as text: 1500000 is 25 minutes of work and 300000 is
    // 5 minutes of rest.
    dAction["data"] = Json{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "4"}};
    Json data = Json::object();
    data["dAction"] = dAction;
    // The history starts with work 15 minutes ago. Rest or pause is added after it with a later
    // time, so the entries stay in time order and the last one is the current phase.
    Json process = Json::array({Json{{"type", "work"}, {"time", now - 900000}, {"data", "{}"}}});
    if (phase == "rest")
        process.push_back(Json{{"type", "rest"}, {"time", now - 60000}, {"data", "{}"}});
    if (phase == "pause")
        process.push_back(Json{{"type", "pause"}, {"time", now - 30000}, {"data", "{}"}});
    data["focusProcess"] = process;
    // 722000 ms shows as 12:02. In rest, 238000 of 300000 ms are left, so 62 seconds are gone,
    // close to the rest entry of a minute ago.
    data["remainTime"] = phase == "rest" ? 238000 : 722000;
    data["pastTime"] = 4125000;
    data["repeat"] = 2;
    data["nowType"] = phase.toStdString();
    data["isFinished"] = false;
    data["dnd"] = "false";
    data["keepScreenOn"] = "false";
    data["fullscreen"] = "false";
    data["floatingWindow"] = "false";
    return data;
}

// The share of pixels that differ clearly from the picture's corner colour.
double inkShare(const QImage &image) {
    // A missing picture counts as blank.
    if (image.isNull())
        return 0;
    // The background is sampled two pixels in from the left edge at half height, so that spot has
    // to be free of content for the share to mean anything.
    const QColor background = image.pixelColor(2, image.height() / 2);
    int ink = 0, total = 0;
    // Every third pixel in both directions is enough: a 1280 by 720 image gives 427 times 240, or
    // 102480, samples.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            const QColor c = image.pixelColor(x, y);
            ++total;
            // The three channel differences are added up. A grey 30 steps away on each channel
            // gives 90 and does not count; 31 steps give 93 and do.
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green()) +
                    qAbs(c.blue() - background.blue()) > 90)
                ++ink;
        }
    return total ? double(ink) / total : 0;
}

} // namespace

class TestThemeScreenshots : public QObject {
    Q_OBJECT

    MemoryItemStore _store;

    // Refills the store from empty, so repeated calls do not pile up items, and takes the time
    // anew, so the entries stay current through a long run.
    void seedToday() {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        _store.items.clear();
        _store.put(MemoryItemStore::makeItem("countdown", "c1", Json{{"name", "期末考试"}, {"icon", "📚"}}, now + 3600000));
        _store.put(MemoryItemStore::makeItem("todo", "t1", Json{{"content", "整理读书笔记"}, {"status", "undone"}}, now));
        _store.put(MemoryItemStore::makeItem("todo", "t2", Json{{"content", "回复邮件"}, {"status", "undone"}}, now));
        _store.put(MemoryItemStore::makeItem("todo", "t3", Json{{"content", "晨跑 3 公里"}, {"status", "done"}}, now));
    }

    // Loads one theme in a window of the given size and returns its picture. A null image means
    // that a step failed, so callers must check for it. The locale is used only together with
    // screenshotMode.
    QImage render(const QString &id, const QString &phase, bool countUp, QSize size, bool screenshotMode = false,
                  const QString &locale = {}) {
        // The engine gets plain pointers to page and focus. Both are declared before it, so they
        // are destroyed after it.
        FakeFocusPage page(size.width(), size.height());
        FakeFocusAccess focus;
        focus.data = focusData(phase, countUp);
        // Pause keeps the 25-minute total of the work phase it interrupts; only rest has its own.
        focus.nowTypeTotal = phase == "rest" ? 300000 : 1500000;
        page.window()->show();
        SceneRenderEngine::Arguments arguments;
        arguments.focusPageState = &page;
        arguments.focusAccess = &focus;
        arguments.themeId = id;
        std::unique_ptr<SceneRenderEngine> made(SceneRenderEngine::create(arguments));
        auto *engine = qobject_cast<SceneRenderEngineV2 *>(made.get());
        // The cast gives null when create() made no engine or one of another kind, which has no
        // web page to wait for.
        if (!engine)
            return {};
        // The spy is attached before the event loop runs again, so a load signal sent from the
        // loop is not missed.
        QSignalSpy loaded(engine, &SceneRenderEngineV2::pageLoaded);
        if (!loaded.wait(30000))
            return {};
        // Fixed values keep the picture independent of any motto or focus records found at run
        // time; 1920000 ms are 32 minutes.
        engine->stateBuilder()->motto = QStringLiteral("行到水穷处，\n坐看云起时。");
        engine->stateBuilder()->todayFocusTime = 1920000;
        if (screenshotMode) {
            engine->stateBuilder()->locale = locale;
            engine->stateBuilder()->setIsScreenshotMode(true);
        }
        QTest::qWait(300);
        // The page draws in the web engine's helper, which sends a picture
        // only when it changed: the window is taken once the view has one and
        // no newer one came for a while, however long the helper takes, and
        // the page shows (it has painted its state).
        auto *view = engine->webView() ? qobject_cast<RemoteThemeView *>(engine->webView()->property("view").value<QObject *>())
                                       : nullptr;
        // Without a web view of the expected type there are no frames to wait for.
        if (!view)
            return {};
        engine->onTick();
        QTest::qWait(1200);
        QSignalSpy frames(view, &RemoteThemeView::frameChanged);
        // An upper bound: a page that never stops repainting is grabbed as it stands after about
        // 10 seconds instead of hanging the run.
        QDeadlineTimer deadline(10000);
        do {
            // Clearing at the start of each round makes the condition ask about the last 300 ms
            // only. A frame that arrives 250 ms into a round forces another one.
            frames.clear();
            QTest::qWait(300);
        } while ((view->frame().isNull() || !frames.isEmpty() || !engine->isPagePictured()) && !deadline.hasExpired());
        // The grab has to happen here, while engine and page are still alive; the image returned
        // outlives both.
        return page.window()->grabWindow();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(BetterLocalizationExtension::loadFrom(AppHost::assetsDir() + QStringLiteral("/translation")));
        // Themes left by an earlier run are removed first, so the pictures show the ones installed
        // now.
        QDir(QDir::cleanPath(FocusThemeFolder::themesRoot())).removeRecursively();
        QVERIFY(Tests::waitFor(FocusThemeInstaller::initFocusTheme(false)).ok);
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        seedToday();
    }

    // Qt Test runs this before themes() and calls that once for each row. The column names must
    // match the QFETCH names, and the values must follow the column order. Three themes with three
    // phases in two sizes, plus one count-up row each, make 21 rows.
    void themes_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("countUp");
        QTest::addColumn<QSize>("size");
        const QList<QPair<QString, QString>> themes = {
            {QStringLiteral("zzz66d35-8048-46c8-8627-ac8d89a80ce9"), QStringLiteral("clarity")},
            {QStringLiteral("9a1639ec-c792-466a-ab07-ade761d845v7"), QStringLiteral("halo")},
            {QStringLiteral("v9s639ec-c792-466a-ab07-ade761d840a3"), QStringLiteral("today")}};
        for (const auto &[id, name] : themes) {
            for (const QString &phase : {QStringLiteral("work"), QStringLiteral("rest"), QStringLiteral("pause")}) {
                QTest::addRow("%s-%s-portrait", qPrintable(name), qPrintable(phase))
                    << id << name << phase << false << QSize(440, 600);
                QTest::addRow("%s-%s-wide", qPrintable(name), qPrintable(phase))
                    << id << name << phase << false << QSize(1280, 720);
            }
            // The count-up row has the phase "work" like an ordinary one; only the flag tells them
            // apart.
            QTest::addRow("%s-countup-wide", qPrintable(name)) << id << name << QStringLiteral("work") << true << QSize(1280, 720);
        }
    }
    void themes() {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, phase);
        QFETCH(bool, countUp);
        QFETCH(QSize, size);
        seedToday();
        const QImage image = render(id, phase, countUp, size);
        QVERIFY(!image.isNull());
        // The halo theme paused at 440 by 600 gives theme-halo-pause-portrait, with -dark added in
        // a dark run. "countup" takes the place of the phase, as that row would otherwise
        // overwrite the wide work picture. The fifth placeholder is filled with nothing.
        const QString file = QStringLiteral("theme-%1-%2-%3%4%5")
                                 .arg(name, countUp ? QStringLiteral("countup") : phase,
                                      size.width() > size.height() ? QStringLiteral("wide") : QStringLiteral("portrait"),
                                      g_dark ? QStringLiteral("-dark") : QString(), QString());
        // Saving does not create folders, so the path has to exist first.
        QDir().mkpath(QStringLiteral(TARVO_SCREENSHOT_DIR));
        QVERIFY(image.save(QStringLiteral(TARVO_SCREENSHOT_DIR "/") + file + QStringLiteral(".png")));
        // Checked after saving, so a picture that fails as blank is still there to look at.
        const double ink = inkShare(image);
        QVERIFY2(ink > 0.01, qPrintable(QStringLiteral("%1 looks blank (%2)").arg(file).arg(ink)));
    }

    // Writes into the theme sources named by the environment variable and replaces the previews
    // there, so it is skipped unless asked for. A dark run is skipped too, which keeps dark
    // pictures out of the previews.
    void previews() {
        const QString target = qEnvironmentVariable("TARVO_WRITE_PREVIEWS");
        if (target.isEmpty() || g_dark)
            QSKIP("previews are written only when TARVO_WRITE_PREVIEWS names the theme sources");
        for (const QString &id : {QStringLiteral("zzz66d35-8048-46c8-8627-ac8d89a80ce9"),
                                  QStringLiteral("9a1639ec-c792-466a-ab07-ade761d845v7"),
                                  QStringLiteral("v9s639ec-c792-466a-ab07-ade761d840a3")}) {
            for (const QString &locale : {QStringLiteral("zh-CN"), QStringLiteral("en-US")}) {
                Tests::appSettings()->setValue(QStringLiteral("locale"), locale);
                // 400 by 560 and 300 by 420 have the same 5:7 shape, so scaling by three quarters
                // neither distorts the picture nor makes it smaller than asked. A failed render
                // stays null through scaled() and is caught below.
                const QImage image = render(id, QStringLiteral("work"), false, QSize(400, 560), true, locale)
                                         .scaled(300, 420, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                QVERIFY(!image.isNull());
                const QString folder = QStringLiteral("%1/%2/lang/%3/").arg(target, id, locale);
                // A language folder the theme does not have is passed over, not created.
                if (QFileInfo::exists(folder))
                    QVERIFY(image.save(folder + QStringLiteral("preview.png")));
                // The Chinese picture also serves as the preview at the top of the theme's folder.
                if (locale == QLatin1String("zh-CN"))
                    QVERIFY(image.save(QStringLiteral("%1/%2/preview.png").arg(target, id)));
            }
        }
        // The loop ended on en-US; this puts back the locale that initTestCase had set.
        Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));

        // The version-1 themes have no web page to render: their previews
        // are drawn after their layouts (status, clock, progress or cards).
        for (const bool flip : {false, true}) {
            for (const QString &locale : {QStringLiteral("zh-CN"), QStringLiteral("en-US")}) {
                const QImage image = drawVersionOnePreview(flip, locale == QLatin1String("zh-CN"));
                const QString id = flip ? QStringLiteral("7b1639ec-c792-466a-ab07-ade761d84584")
                                        : QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9");
                // The folder is not tested here as it is above: both language folders must already
                // exist, or the save and the test fail.
                QVERIFY(image.save(QStringLiteral("%1/%2/lang/%3/preview.png").arg(target, id, locale)));
                if (locale == QLatin1String("zh-CN"))
                    QVERIFY(image.save(QStringLiteral("%1/%2/preview.png").arg(target, id)));
            }
        }
    }

private:
    // Paints a preview of 300 by 420, the size of the rendered ones, without engine or window.
    // flip picks four digit cards on a dark ground, otherwise a plain clock with a progress bar on
    // a light one; both show 12:02.
    static QImage drawVersionOnePreview(bool flip, bool chinese) {
        QImage image(300, 420, QImage::Format_ARGB32_Premultiplied);
        const QColor background = flip ? QColor(0x12, 0x12, 0x14) : QColor(0xFA, 0xFA, 0xFA);
        const QColor onSurface = flip ? QColor(0xEE, 0xEE, 0xEE) : QColor(0x21, 0x21, 0x21);
        const QColor accent(0xFF, 0x98, 0x00);
        image.fill(background);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QFont label(QStringLiteral("Noto Sans CJK SC"));
        label.setPixelSize(14);
        label.setLetterSpacing(QFont::AbsoluteSpacing, 3);
        p.setFont(label);
        p.setPen(accent);
        p.drawText(QRect(0, 120, 300, 24), Qt::AlignCenter, chinese ? QStringLiteral("专注中") : QStringLiteral("FOCUSING"));
        if (flip) {
            QFont digits(QStringLiteral("DejaVu Sans Mono"));
            digits.setBold(true);
            digits.setPixelSize(46);
            p.setFont(digits);
            const QString text = QStringLiteral("1202");
            for (int i = 0; i < 4; ++i) {
                // The cards start at x 38, 96, 162 and 220. Each is 50 wide, so the gaps are 8,
                // but 16 in the middle, where the extra 8 parts minutes from seconds.
                const QRect card(38 + i * 58 + (i >= 2 ? 8 : 0), 160, 50, 68);
                p.setPen(QColor(255, 255, 255, 50));
                p.setBrush(QColor(0x21, 0x21, 0x21));
                p.drawRoundedRect(card, 6, 6);
                p.setPen(QColor(0, 0, 0, 120));
                // The line across the middle is drawn before the digit, so the digit lies on top
                // of it.
                p.drawLine(card.left() + 1, card.center().y(), card.right() - 1, card.center().y());
                p.setPen(Qt::white);
                p.drawText(card, Qt::AlignCenter, text.mid(i, 1));
            }
        } else {
            QFont clock(QStringLiteral("DejaVu Sans"));
            clock.setPixelSize(64);
            p.setFont(clock);
            p.setPen(onSurface);
            p.drawText(QRect(0, 150, 300, 80), Qt::AlignCenter, QStringLiteral("12:02"));
            p.setPen(Qt::NoPen);
            // The pale track goes first and the filled part over it. 114 of 220 is about 52
            // percent, which fits 12:02 left of 25 minutes: 778 of 1500 seconds gone.
            p.setBrush(QColor(0xFF, 0x98, 0x00, 0x33));
            p.drawRoundedRect(QRectF(40, 246, 220, 6), 3, 3);
            p.setBrush(accent);
            p.drawRoundedRect(QRectF(40, 246, 114, 6), 3, 3);
        }
        QFont button(QStringLiteral("Noto Sans CJK SC"));
        button.setPixelSize(11);
        p.setFont(button);
        // Both lists must hold three labels, as the loop below indexes them from 0 to 2.
        const QStringList labels = chinese ? QStringList{QStringLiteral("暂停"), QStringLiteral("小窗"), QStringLiteral("结束")}
                                           : QStringList{QStringLiteral("Pause"), QStringLiteral("Mini"), QStringLiteral("End")};
        for (int i = 0; i < 3; ++i) {
            // The buttons start at x 54, 120 and 186 with gaps of 8. The last one ends at 244,
            // which leaves the row nearly centred in the 300 wide picture.
            const QRectF pill(54 + i * 66, 300, 58, 28);
            // The text of the button before left a visible pen, which would otherwise outline this
            // one.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xFF, 0x98, 0x00, 0x26));
            p.drawRoundedRect(pill, 8, 8);
            p.setPen(onSurface);
            p.drawText(pill, Qt::AlignCenter, labels[i]);
        }
        return image;
    }
};

int main(int argc, char **argv) {
    // The web engine itself loads with the first theme page, as in the app.
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments();
    // "dark" has to be taken out before qExec, which would read a bare word as the name of a test
    // function to run. The program name stays in first place, where qExec expects it.
    g_dark = arguments.removeAll(QStringLiteral("dark")) > 0;
    TestThemeScreenshots test;
    return QTest::qExec(&test, arguments);
}

#include "tst_theme_screenshots.moc"
