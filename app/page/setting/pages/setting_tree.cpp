/*
 * Builds the settings form in C++ and carries out the actions behind its rows. Building makes
 * fresh rows and groups for a given owner: a plain switch just names a settings key, while special
 * rows get a tap handler or a small inline QML part. The choice and switch names written into
 * those parts have to be ones the action singleton further down knows, since it maps them to
 * stored strings. Both halves work on the application's one settings store. Titles are translated
 * while the rows are made, so they carry the language current at that moment.
 */
#include "setting_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QPixmapCache>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include "app_host.h"
#include "global.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "page/home/pages/scene_page_state.h"
#include "page/route/app_theme.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/setting/pages/account_settings.h"
#include "page/setting/pages/box_data_transfer.h"
#include "page/setting/agreement_dialog.h"
#include "page/setting/setting_log.h"
#include "page/setting/setting_page_state.h"
#include "plugin_registry.h"
#include "url_launcher_service.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/settings.h"
#include "utils/toast.h"
#include "utils/ui_bridge.h"
#include "widget/round_picture.h"
#include "widget/setting_item.h"

namespace {

Settings *store() { return Global::instance()->settings(); }
// The Chinese source text itself is what gets passed to the translation, so changing a literal's
// wording also changes what is looked up.
QString tr(const char *text) { return i18n(QString::fromUtf8(text)); }

const QColor kRed(0xF4, 0x43, 0x36);

// Glyphs of the Material icon font.
QString glyph(char16_t code) { return QString(QChar(code)); }

// A short-lived helper that holds only two pointers. Its row helpers return the item they were
// given or made, which lets calls nest, as in action(named(row(...), name), handler). Objects go
// to the owner, not to the builder, so they outlive it.
struct Builder {
    QObject *owner;
    QQmlEngine *engine;

    // A component made of one line of QML over the app's modules. Only the
    // tree's own constant keys are written into it.
    QQmlComponent *component(const QString &body) const {
        // Without an engine the rows still come out complete in data, just without QML parts.
        // Callers pass the null on unchecked.
        if (!engine)
            return nullptr;
        auto *c = new QQmlComponent(engine, owner);
        const QByteArray text = QByteArrayLiteral(
                                    "import QtQuick\nimport Tarvo.Core\nimport Tarvo.Widget\nimport Tarvo.Route\nimport Tarvo.Setting\n") +
                                body.toUtf8() + '\n';
        // The URL gives the inline text a base for resolving and a name in error messages; no file
        // is read from it, as the text is supplied directly.
        c->setData(text, QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Setting/inline_row_part.qml")));
        // A part that fails to compile is logged and still returned, so one broken part does not
        // stop the rest of the tree from being built.
        if (c->isError())
            qCWarning(lcSetting).noquote() << "settings row part:" << c->errorString();
        return c;
    }

    // A null title leaves the text empty, for rows whose look comes from a widget property. An
    // icon code of 0 means no icon.
    SettingItem *row(const char *title, const char *subtitle = nullptr, char16_t icon = 0) const {
        auto *item = new SettingItem(owner);
        item->setTitle(title ? tr(title) : QString());
        if (subtitle)
            item->setSubtitle(tr(subtitle));
        if (icon)
            item->setProperty("icon", glyph(icon));
        return item;
    }
    // The row's name, by which it is found whatever the language.
    SettingItem *named(SettingItem *item, const char *name) const {
        item->setObjectName(QString::fromLatin1(name));
        return item;
    }
    // Only the key's name is attached; no handler is connected here. A switch that needs a value
    // other than on or off, or a question first, is made with ownSwitch instead.
    SettingItem *switchRow(const char *title, const char *key, const char *subtitle = nullptr) const {
        SettingItem *item = row(title, subtitle);
        item->setContentType(QStringLiteral("switch"));
        item->setPreferenceName(QString::fromLatin1(key));
        return item;
    }
    template <class F> SettingItem *action(SettingItem *item, F &&fn) const {
        // The row is both sender and context, so the connection and whatever the handler captured
        // go away with the row.
        QObject::connect(item, &SettingItem::tap, item, std::forward<F>(fn));
        return item;
    }
    SettingItem *choice(SettingItem *item, const QString &choice) const {
        // The name goes into the QML part unescaped and has to be one that choiceOf knows. It is
        // not always the settings key: "textScale" is stored under "textScaleFactor".
        item->setBottomWidget(component(QStringLiteral("SettingChoice { choice: \"%1\" }").arg(choice)));
        item->setIsFoldBottomWidget(true);
        return item;
    }
    SettingItem *foldList(SettingItem *item, SettingItemGroup *group) const {
        // The nested rows are drawn by a form of their own over this group.
        group->setParent(owner);
        // The nested group travels in the row's data field. subPage uses the same field for its
        // page key, so one row cannot be both a fold list and a keyed sub-page.
        item->setData(QVariant::fromValue<QObject *>(group));
        item->setBottomWidget(component(QStringLiteral("SettingFoldList {}")));
        item->setIsFoldBottomWidget(true);
        return item;
    }
    SettingItem *link(SettingItem *item, const QString &url) const {
        item->setProperty("rightWidget", QVariant::fromValue(component(QStringLiteral("SettingLinkIcon {}"))));
        // The address is copied into the handler, because the argument is gone by the time the row
        // is tapped.
        return action(item, [url] { SettingPageActions::openLink(url); });
    }
    SettingItem *ownSwitch(SettingItem *item, const QString &key) const {
        item->setProperty("rightWidget",
                          QVariant::fromValue(component(QStringLiteral("SettingOwnSwitch { settingKey: \"%1\" }").arg(key))));
        // Tapping the row and using the switch part go by the same key, which needs its own branch
        // in setOwnSwitch.
        return action(item, [key] { SettingPageActions::tapOwnSwitch(key); });
    }
    SettingItemGroup *group(QList<SettingItem *> items, const char *description = nullptr) const {
        auto *g = new SettingItemGroup(owner);
        g->setItems(items);
        if (description)
            g->setDescription(tr(description));
        return g;
    }
    SettingItem *subPage(SettingItem *item, QList<SettingItemGroup *> groups, const char *dataKey = nullptr) const {
        item->setGroups(groups);
        // The key is what a route's "page" argument is matched against. A sub-page without one can
        // be reached only by tapping its row.
        if (dataKey)
            item->setData(QString::fromLatin1(dataKey));
        return item;
    }
    SettingItem *soundRow(const char *key, const char *title) const {
        const QString k = QString::fromLatin1(key);
        const QString t = QString::fromUtf8(title);
        // The handler keeps its own copies of key and title. The title is stored untranslated and
        // translated at the tap, so the dialog follows the language of that moment.
        return action(row("提示音"), [k, t] { SettingPageState::showSelectNotificationSoundDialog(k, i18n(t)); });
    }
    // The platform list limits this row to Android and iOS, in the same way as mobileOnly.
    SettingItem *vibrationRow(const char *key) const {
        SettingItem *item = switchRow("震动", key);
        item->setPlatform({QStringLiteral("android"), QStringLiteral("ios")});
        return item;
    }
    SettingItem *mobileOnly(SettingItem *item) const {
        item->setPlatform({QStringLiteral("android"), QStringLiteral("ios")});
        return item;
    }

    QList<SettingItemGroup *> appearance() const;
    QList<SettingItemGroup *> scene() const;
    QList<SettingItemGroup *> schedule() const;
    QList<SettingItemGroup *> data() const;
    QList<SettingItemGroup *> statistic() const;
    QList<SettingItemGroup *> general() const;
    QList<SettingItemGroup *> about() const;
};

QList<SettingItemGroup *> Builder::appearance() const {
    SettingItem *immersive = row("使用沉浸主题色", "随时间自动变换主题色。在设置固定主题色后失效", 0xe40a);
    immersive->setEnable(false);
    immersive->setProperty("rightWidget", QVariant::fromValue(component(QStringLiteral("SettingImmersiveSwitch {}"))));

    // This row has no title text. Its title is the swatch strip, and an empty Item fills the right
    // side.
    SettingItem *presets = row(nullptr);
    presets->setProperty("titleWidget", QVariant::fromValue(component(QStringLiteral("SettingColorSwatches {}"))));
    presets->setProperty("rightWidget", QVariant::fromValue(component(QStringLiteral("Item {}"))));

    SettingItem *other = row("设置其他固定主题色", nullptr, 0xe3b7);
    other->setContentType(QStringLiteral("color"));
    QObject::connect(other, &SettingItem::changed, other, [](const QVariant &value) {
        const QColor color = value.value<QColor>();
        // An invalid colour is dropped, as its name would otherwise be stored as if it had been
        // picked.
        if (!color.isValid())
            return;
        // Stored as six upper-case hex digits without "#", so "#ff9800" becomes "FF9800". That is
        // the form of the presets, whose swatches are matched by plain text comparison.
        store()->setValue(QStringLiteral("fixedThemeColor"), color.name(QColor::HexRgb).mid(1).toUpper());
        Global::updateDynamicColor();
    });
    other->setProperty("rightWidget",
                       QVariant::fromValue(component(QStringLiteral("SettingClearChip { onTap: SettingPageActions.clearFixedColor() }"))));

    SettingItem *dark = choice(row("深色模式", nullptr, 0xe51c), QStringLiteral("darkMode"));
    SettingItem *scale = choice(row("字体大小", nullptr, 0xe245), QStringLiteral("textScale"));

    return {group({immersive, presets, other}, "部分组件可能需要重新进入以更新颜色"), group({dark, scale}),
            group({switchRow("覆盖主页背景色为纯色", "overrideHomePageBackgroundColor")})};
}

QList<SettingItemGroup *> Builder::scene() const {
    SettingItem *tint = choice(row("专注卡片样式", nullptr, 0xe40a), QStringLiteral("focusCardTint"));
    SettingItem *font = choice(row("专注卡片字体", nullptr, 0xe167), QStringLiteral("focusCardFontIndex"));
    // The handler is a coroutine and captures nothing. Captures of a coroutine lambda live in the
    // lambda object, not in the coroutine frame, and could be gone after the await if the row is
    // deleted meanwhile.
    SettingItem *theme = action(named(row("专注主题", nullptr, 0xe3ae), "settingFocusTheme"), []() -> QCoro::Task<> {
        const QString current = store()->get(QStringLiteral("focusTheme"));
        const QString chosen = co_await ScenePageState::showChooseFocusThemeDialog(current);
        // A null result leaves the stored theme alone, and so does picking the current one, which
        // avoids a needless write.
        if (!chosen.isNull() && chosen != current)
            store()->setValue(QStringLiteral("focusTheme"), chosen);
    });

    SettingItem *flip = mobileOnly(switchRow("反盖极速进入专注", "flipIntoFocus", "仅在Tarvo界面中生效"));
    SettingItem *flipVibration = mobileOnly(switchRow("反盖极速进入专注时震动", "flipIntoFocusVibration"));
    SettingItem *calibrate = mobileOnly(row("反盖校准", "第一次使用建议进行"));

    // Each reminder folds out the same three rows, in the same order, over its own keys. The
    // lambda captures by reference, which holds because it is called only while this method runs.
    auto reminder = [&](const char *title, const char *notifyKey, const char *soundKey, const char *soundTitle,
                        const char *vibrateKey) {
        return foldList(row(title, nullptr, 0xe7f4),
                        group({switchRow("通知", notifyKey), soundRow(soundKey, soundTitle), vibrationRow(vibrateKey)}));
    };

    const char *musicSubtitle = "通过在专注时播放无声音频，提升专注稳定性。可能会暂停专注时其他软件音频播放。\n\n不同平台默认开启设置不同。当前平台默认";
    SettingItem *music = switchRow("增强专注稳定性策略一", "enhanceFocusStatusBackgroundMusic");
    // The subtitle is joined from two separately translated texts, the long description and the
    // word for the default state, so that each is looked up on its own.
    music->setSubtitle(tr(musicSubtitle) + tr("关闭"));

    return {
        group({tint, font}),
        group({theme}),
        group({flip, flipVibration, calibrate}),
        group({reminder("开始专注提醒", "showWorkStartNotification", "focusNotificationSound", "开始专注提示音", "workVibrate"),
               reminder("开始休息提醒", "showRestStartNotification", "restNotificationSound", "开始休息提示音", "restVibrate"),
               reminder("完成提醒", "showFocusFinishNotification", "finishNotificationSound", "完成专注提示音", "finishVibrate")}),
        group({switchRow("静置自动进入待机模式", "autoAODMode", "仅对支持待机模式的专注主题有效"),
               switchRow("夜间专注显示当日剩余时长", "showFocusUpperRightWidgetTodayRemainTime",
                         "20:00之后，专注中的时间将会显示当日剩余时长"),
               switchRow("始终显示当日剩余时长", "showFocusUpperRightWidgetTodayRemainTimeAlways",
                         "不论何时，专注中的时间均会显示当日剩余时长")}),
        group({foldList(row("专注默认设置", nullptr, 0xe8b8),
                        group({switchRow("默认打开免打扰", "isAutoDND"), switchRow("默认打开屏幕常亮", "isAutoKeepScreenOn")}))}),
        group({foldList(row("专注过程", nullptr, 0xe425),
                        group({switchRow("允许专注暂停", "showFocusPause"),
                               switchRow("自动开始专注阶段", "autoMoveOnRestPeriod",
                                         "在休息阶段到达结束时间时，自动进入专注阶段。默认打开。"),
                               switchRow("自动开始休息阶段", "autoMoveOnFocusPeriod",
                                         "在专注阶段到达结束时间时，自动进入休息阶段。默认打开。"),
                               switchRow("跳过最后一次休息", "skip_last_rest", "默认打开")}))}),
        group({foldList(row("更多", nullptr, 0xe5d3),
                        group({switchRow("计入1分钟内的专注", "saveRecordLessThanAMinute", "默认关闭"),
                               switchRow("不显示“确认是否退出”弹窗", "doNotShowConfirmExitFocusDialog",
                                         "移动端不建议启用，以减少误触带来的意外专注退出。默认关闭。"),
                               switchRow("直接删除而非归档专注模式", "deleteFocusModeWithoutArchive"), music}))}),
    };
}

QList<SettingItemGroup *> Builder::schedule() const {
    SettingItem *hide = switchRow("隐藏日程功能", "hideSchedule");
    QObject::connect(hide, &SettingItem::changed, hide, [](const QVariant &) {
        // Runs for both directions of the switch, since the new value is ignored. The app moves to
        // the scene page before the navigation bar is reloaded, so it is not left on a page whose
        // entry may disappear.
        Global::changePage(QStringLiteral("scene"));
        if (QObject *home = Global::instance()->myHomePageState)
            QMetaObject::invokeMethod(home, "loadNavigationBarItem");
        DToast::toast(tr("关闭后台后重启Tarvo即可生效"));
    });
    return {group({switchRow("更紧凑的待办卡片", "todoMiniCard"), switchRow("新待办默认使用随机颜色", "useRandomTodoColor"),
                   switchRow("选择自动推荐项后移除对应文本", "removeTextAfterSuggestion")}),
            group({ownSwitch(row("次日自动删除已完成待办"), QStringLiteral("autoDeleteTodoAfterFinishNextDay"))}),
            group({switchRow("显示农历", "showLunar")}), group({hide})};
}

// Both destructive rows only open a dialog; the work happens in the handler of its confirm button.
// Export and import go straight to the transfer code.
QList<SettingItemGroup *> Builder::data() const {
    SettingItem *exportRow = action(row("导出盒子数据", nullptr, 0xe2c6), [] { BoxDataTransfer::exportRow(); });
    SettingItem *importRow = action(row("导入盒子数据", nullptr, 0xe2c4), [] { BoxDataTransfer::importRow(); });

    const char *clearText = "清空本地盒子数据（包括笔记、待办、专注记录等），不影响云端数据。";
    SettingItem *clear = action(row("清空本地盒子数据", clearText, 0xe872), [] {
        DialogHelper::showAlertDialog(
            {{tr("取消"), [] { AlertDialogAction::back(); }},
             {tr("清空"),
              [] {
                  // The data is cleared before the dialog closes and the success message appears,
                  // so the message never precedes the work.
                  BoxDataTool::clear();
                  AlertDialogAction::back();
                  DToast::toast(tr("清空本地数据成功"));
              },
              kRed}},
            tr("清空本地盒子数据（包括笔记、待办、专注记录等），不影响云端数据。\n\n危险操作。如果您不清楚您在做什么，请不要点击该选项。"),
            tr("清空盒子数据"));
    });
    SettingItem *reimport = action(row("载入V3版本数据并去重", "重新导入遗留的V3版本数据。", 0xe627), [] {
        DialogHelper::showAlertDialog(
            {{tr("取消"), [] { AlertDialogAction::back(); }},
             {tr("确认"),
              [] {
                  AlertDialogAction::back();
                  BoxDatabaseHelper::instance()->importSQLDatabase(false);
                  // The database helper, not the row or the page, is the timer's context, so this
                  // step is not tied to the settings page staying open.
                  Clock::singleShot(3000, BoxDatabaseHelper::instance(), [] {
                      BoxDataTool::clearDuplicateUuidData();
                      DToast::toast(tr("导入完成"));
                  });
              }}},
            tr("重新导入遗留的V3版本数据。\n\n危险操作。如果您不清楚您在做什么，请不要点击该选项。\n\n这一操作可能会需要十秒钟左右。"),
            tr("载入V3版本数据并去重"));
    });
    // Marks title and icon of both destructive rows in the same red as the confirm button of the
    // clear dialog.
    for (SettingItem *danger : {clear, reimport}) {
        danger->setProperty("titleColor", kRed);
        danger->setProperty("iconColor", kRed);
    }
    return {group({exportRow, importRow},
                  "盒子数据包括了您的笔记、待办、专注记录、专注模式、图片、文件、网页等内容。\n\n在导出盒子数据后，请确保导出数据不被恶意应用查看，以免造成数据泄露风险。"),
            group({clear, reimport}, "危险操作。如果您不清楚您在做什么，请不要点击这些选项。")};
}

// The day boundary is stored as an hour in text form, "4" or "0", not as true or false. That is
// why it is an own switch and not a plain one.
QList<SettingItemGroup *> Builder::statistic() const {
    return {group({ownSwitch(row("使用凌晨4:00作为日期分界线",
                                 "启用后，凌晨4:00之前的专注统计数据将会计入前一天。该设置不会影响实际保存的记录数据，仅影响统计算法。\n默认关闭。"),
                             QStringLiteral("focusDaySplitHour")),
                   choice(row("任务统计分类模式"), QStringLiteral("statisticClassifiedMode"))})};
}

QList<SettingItemGroup *> Builder::general() const {
    SettingItem *language = action(row("语言", nullptr, 0xe894), [] { SettingPageState::showSelectLanguageDialog(); });
    SettingItem *details = foldList(
        row("界面细节", nullptr, 0xe8f4),
        group({switchRow("隐藏打卡", "hideSignInCard"),
               switchRow("总是使用侧栏而非底栏", "alwaysShowSideBar",
                         "启用后，侧栏将总是显示。不推荐在手机等小尺寸设备上启用。\n默认关闭。"),
               switchRow("场景页使用两列正方形布局", "scenePageUseTwoColumnLayout"),
               switchRow("界面中使用更多粗体", "boldMoreUI")}));
    // The engine is held through a QPointer because the tap comes long after building, when the
    // engine may be gone, and because it may have been null from the start. The pixmap and
    // round-picture caches are cleared in either case.
    SettingItem *clearImages = action(row("清空图片缓存", nullptr, 0xe3f4), [engine = QPointer<QQmlEngine>(engine)] {
        QPixmapCache::clear();
        RoundPicture::clearCache();
        if (engine) {
            engine->trimComponentCache();
            // An access manager need not have a disk cache, so both pointers are checked before
            // clearing.
            if (QNetworkAccessManager *nam = engine->networkAccessManager())
                if (QAbstractNetworkCache *cache = nam->cache())
                    cache->clear();
        }
        DToast::toast(tr("清空成功"));
    });
    SettingItem *reload = action(row("重新加载网络资源", nullptr, 0xe5d5), []() -> QCoro::Task<> {
        // The toast waits for the result of the reload. The handler captures nothing, so it stays
        // valid across the await even if the row has gone.
        const bool ok = co_await Global::initOnlineConfig(true);
        DToast::toast(ok ? tr("重新加载成功") : tr("重新加载失败"));
    });
    return {group({language}), group({switchRow("24小时制", "24HourSystem")}), group({details}),
            group({clearImages, reload})};
}

QList<SettingItemGroup *> Builder::about() const {
    SettingItem *version = row("当前版本", nullptr, 0xe88e);
    version->setProperty("rightWidget", QVariant::fromValue(component(QStringLiteral("SettingVersionText {}"))));

    // Address and site are each read once, and the same value serves as link target and visible
    // subtitle, so the two cannot differ.
    const QString email = SettingTree::deploymentValue(QStringLiteral("contactEmail"));
    SettingItem *mail = link(row("联系邮箱", nullptr, 0xe0be), QStringLiteral("mailto:") + email);
    mail->setSubtitle(email);
    const QString site = SettingTree::deploymentValue(QStringLiteral("websiteUrl"));
    SettingItem *web = link(row("官网", nullptr, 0xe894), site);
    web->setSubtitle(site);
    SettingItem *social = row(nullptr);
    social->setProperty("widget", QVariant::fromValue(component(QStringLiteral("SettingSocialStrip {}"))));

    QList<SettingItemGroup *> groups{group({version}), group({mail, web, social})};
    // The registration row is added for Simplified Chinese only, between the contact group and the
    // legal texts. The test runs at build time, so a tree already built does not gain or lose it.
    if (BetterI18N::getCurrentLanguageType() == LanguageItemType::zhCN) {
        SettingItem *filing = link(row("App备案号", nullptr, 0xe86f), SettingTree::deploymentValue(QStringLiteral("filingRegistryUrl")));
        filing->setSubtitle(SettingTree::deploymentValue(QStringLiteral("filingNumber")));
        groups << group({filing});
    }
    groups << group({link(row("Tarvo 用户协议", nullptr, 0xe873), AgreementDialog::agreementUrl().toString()),
                     link(row("Tarvo 隐私条款", nullptr, 0xe897), AgreementDialog::privacyUrl().toString())});
    return groups;
}

} // namespace

// Each call makes a new set of objects under the owner and caches nothing. The builder is a local,
// so handlers must not keep a reference to it; those above copy what they need. The order of the
// returned groups is the order of the list.
QList<SettingItemGroup *> SettingTree::build(QObject *owner, QQmlEngine *engine) {
    const Builder b{owner, engine};
    SettingItem *account = b.subPage(b.row("账号", nullptr, 0xe853), AccountSettings::build(owner, engine), "account");
    // This row and the general one get no data key, so no "page" argument leads to them.
    SettingItem *data = b.subPage(b.row("数据", nullptr, 0xe1db), b.data());
    SettingItem *permission = b.action(b.row("权限配置", nullptr, 0xe897),
                                       [] { UiBridge::instance()->push(QStringLiteral("/me/permission")); });
    SettingItem *appearance = b.subPage(b.row("外观", nullptr, 0xe40a), b.appearance(), "appearance");
    SettingItem *scene = b.subPage(b.named(b.row("场景", nullptr, 0xe425), "settingScene"), b.scene(), "scene");
    SettingItem *schedule = b.subPage(b.row("日程", nullptr, 0xe916), b.schedule(), "schedule");
    SettingItem *statistic = b.subPage(b.row("统计", nullptr, 0xe6e1), b.statistic(), "statistic");
    SettingItem *general = b.subPage(b.row("通用与杂项", nullptr, 0xe8b8), b.general());
    SettingItem *help = b.subPage(b.row("关于 Tarvo & 帮助", nullptr, 0xe887), b.about(), "help");
    return {b.group({account, data}), b.group({permission}),       b.group({appearance}),
            b.group({scene, schedule, statistic}), b.group({general}), b.group({help})};
}

// Kept by hand, in the order of the keyed sub-page rows in build. A key added or renamed there has
// to be changed here as well.
QStringList SettingTree::topLevelDataKeys() {
    return {QStringLiteral("account"),  QStringLiteral("appearance"), QStringLiteral("scene"),
            QStringLiteral("schedule"), QStringLiteral("statistic"),  QStringLiteral("help")};
}

// A stored value wins when something is left after trimming; a value of blanks alone falls back to
// the built-in one. A key in neither place gives an empty string.
QString SettingTree::deploymentValue(const QString &key) {
    static const QHash<QString, QString> builtIn{
        {QStringLiteral("contactEmail"), QStringLiteral("support@tarvo.example")},
        {QStringLiteral("websiteUrl"), QStringLiteral("https://tarvo.example/")},
        {QStringLiteral("filingNumber"), QStringLiteral("—")},
        {QStringLiteral("filingRegistryUrl"), QStringLiteral("https://beian.tarvo.example/")},
        {QStringLiteral("qqGroupNumber"), QStringLiteral("000000000")},
        {QStringLiteral("qqGroupLink"), QStringLiteral("https://qq.tarvo.example/")},
        {QStringLiteral("telegramHandle"), QStringLiteral("@tarvo")},
        {QStringLiteral("telegramLink"), QStringLiteral("https://t.tarvo.example/")},
        {QStringLiteral("discordName"), QStringLiteral("Tarvo")},
        {QStringLiteral("discordLink"), QStringLiteral("https://discord.tarvo.example/")},
    };
    const QString stored = store()->map()->value(key).toString().trimmed();
    return stored.isEmpty() ? builtIn.value(key) : stored;
}

// ---- SettingPageActions -------------------------------------------------------------

SettingPageActions *SettingPageActions::instance() {
    // One heap object for the whole process, created on first use. It is not destroyed by static
    // destruction at exit.
    static SettingPageActions *actions = new SettingPageActions();
    return actions;
}

// The factory through which QML obtains the singleton. C++ ownership is set before returning it,
// because an engine would otherwise take the object over and could delete it while C++ still uses
// it.
SettingPageActions *SettingPageActions::create(QQmlEngine *, QJSEngine *) {
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

namespace {
// Values and labels run in parallel: entry i of both describes button i, so they must have the
// same length and order. The fallback is a button index, not a stored value.
struct Choice {
    const char *key;
    QStringList values; // stored value of each button
    int otherIndex;     // the button any other stored value selects
    QStringList labels;
};

// The one table behind reading, writing and labelling a choice. Button order need not follow the
// stored numbers: for "focusCardTint" button 0 stores "2" and button 2 stores "0". A new choice
// added here works in all three places without further code, unless it needs an immediate effect.
std::optional<Choice> choiceOf(const QString &name) {
    if (name == QLatin1String("darkMode"))
        return Choice{"darkMode", {QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")}, 2,
                      {QStringLiteral("跟随系统"), QStringLiteral("浅色"), QStringLiteral("深色")}};
    if (name == QLatin1String("textScale"))
        return Choice{"textScaleFactor", {QStringLiteral("0.9"), QStringLiteral("1.0"), QStringLiteral("1.1")}, 2,
                      {QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大")}};
    if (name == QLatin1String("focusCardTint"))
        return Choice{"focusCardTint", {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}, 0,
                      {QStringLiteral("经典着色"), QStringLiteral("点缀华丽"), QStringLiteral("点缀极简")}};
    if (name == QLatin1String("focusCardFontIndex"))
        return Choice{"focusCardFontIndex",
                      {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 0,
                      {QStringLiteral("系统默认"), QStringLiteral("思源宋体"), QStringLiteral("江西拙楷"), QStringLiteral("黄令东齐伋体")}};
    if (name == QLatin1String("statisticClassifiedMode"))
        return Choice{"statisticClassifiedMode",
                      {QStringLiteral("name and color"), QStringLiteral("name"), QStringLiteral("color"), QStringLiteral("id")},
                      3,
                      {QStringLiteral("按专注名称与颜色"), QStringLiteral("按专注名称"), QStringLiteral("按颜色"),
                       QStringLiteral("按专注模式")}};
    return std::nullopt;
}
} // namespace

// Gives the button to highlight, or -1 for an unknown name. Values are compared as text, and an
// unlisted one selects the fallback button: a text scale of "1.3" gives index 2, the large one.
int SettingPageActions::selectedChoice(const QString &name) {
    const auto c = choiceOf(name);
    if (!c)
        return -1;
    const QString value = store()->get(QString::fromLatin1(c->key));
    if (name == QLatin1String("focusCardFontIndex")) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        // The font is read as a number, so " 2 " still selects button 2, while "7" or non-numeric
        // text gives 0. The limit of 4 has to match the number of font values in the table.
        return ok && index >= 0 && index < 4 ? index : 0;
    }
    const int index = int(c->values.indexOf(value));
    return index >= 0 ? index : c->otherIndex;
}

void SettingPageActions::pickChoice(const QString &name, int index) {
    const auto c = choiceOf(name);
    // An unknown name or an index outside the buttons is ignored, so nothing is stored. Without
    // the check the lookup below would read past the list.
    if (!c || index < 0 || index >= c->values.size())
        return;
    const QString value = c->values[index];
    // The table's text is stored for each choice. Only the dark mode and the text scale are also
    // applied right here; the scale goes on as a number, "1.1" as 1.1.
    store()->setValue(QString::fromLatin1(c->key), value);
    if (name == QLatin1String("darkMode")) {
        // The app root repaints in the new mode at once.
        Global::instance()->setThemeMode(value);
        AppTheme::instance()->setMode(value);
    }
    else if (name == QLatin1String("textScale"))
        Global::instance()->appInfoProvider()->setTextScaleFactor(value.toDouble());
}

// Labels are translated on each call and returned in button order. An unknown name gives an empty
// list.
QStringList SettingPageActions::choiceLabels(const QString &name) {
    const auto c = choiceOf(name);
    if (!c)
        return {};
    QStringList labels;
    for (const QString &label : c->labels)
        labels << (label.isEmpty() ? fourthFontName() : i18n(label));
    return labels;
}

// The hex texts carry no "#" and are upper case, the same form in which the colour row stores its
// pick. Names are translated per call, while the table itself stays constant.
QVariantList SettingPageActions::presetColors() {
    static const std::pair<const char *, const char *> presets[] = {
        {"Tarvo 亮橙", "FFC107"}, {"Mavel橙", "FF9800"}, {"高能红", "F44336"}, {"少女粉", "F06292"},
        {"神秘紫", "9C27B0"},     {"清幽靛", "3F51B5"},  {"冰寒蓝", "2196F3"}, {"水绿青", "00BCD4"},
        {"新芽绿", "8BC34A"},     {"苍翠绿", "4CAF50"},  {"古色棕", "795548"},
    };
    QVariantList list;
    for (const auto &[name, hex] : presets)
        list << QVariantMap{{QStringLiteral("name"), tr(name)}, {QStringLiteral("hex"), QString::fromLatin1(hex)}};
    return list;
}

bool SettingPageActions::isSwatchSelected(const QString &hex) {
    // An exact, case-sensitive comparison, so "ff9800" would not mark the "FF9800" swatch.
    return store()->get(QStringLiteral("fixedThemeColor")) == hex;
}

void SettingPageActions::tapSwatch(const QString &hex) {
    // Tapping the selected swatch clears the fixed colour, and tapping another replaces it. The
    // setting is written before the refresh, so the refresh can already read the new value.
    store()->setValue(QStringLiteral("fixedThemeColor"), isSwatchSelected(hex) ? QString() : hex);
    Global::updateDynamicColor();
}

void SettingPageActions::clearFixedColor() {
    store()->setValue(QStringLiteral("fixedThemeColor"), QString());
    Global::updateDynamicColor();
}

// The counterpart of setOwnSwitch: the day boundary is on only at "4", other keys only at the
// exact text "true". A missing or odd value therefore reads as off.
bool SettingPageActions::ownSwitchOn(const QString &key) {
    if (key == QLatin1String("focusDaySplitHour"))
        return store()->get(key) == QLatin1String("4");
    return store()->get(key) == QLatin1String("true");
}

// Writes the stored form that belongs to the key. A key without a branch here is ignored, so a new
// own switch has to be added in this method.
void SettingPageActions::setOwnSwitch(const QString &key, bool on) {
    if (key == QLatin1String("focusDaySplitHour")) {
        store()->setValue(key, on ? QStringLiteral("4") : QStringLiteral("0"));
        return;
    }
    if (key == QLatin1String("autoDeleteTodoAfterFinishNextDay")) {
        // Turning off is stored at once, as it puts no data at risk. Turning on writes nothing
        // until the dialog is confirmed, so after a cancel the old value still stands.
        if (!on) {
            store()->setValue(key, QStringLiteral("false"));
            return;
        }
        DialogHelper::showAlertDialog(
            {{tr("继续开启"),
              [key] {
                  store()->setValue(key, QStringLiteral("true"));
                  AlertDialogAction::back();
              }},
             {tr("关闭|保持关闭"), [] { AlertDialogAction::back(); }}},
            tr("开启后，在加载日程页时，将会自动删除所有今日前的已完成待办（有设置循环的待办除外）。这一操作无法撤回。\n\n如果仍然需要保留已完成待办记录，请关闭该功能。"),
            tr("警告"));
    }
}

void SettingPageActions::tapOwnSwitch(const QString &key) {
    if (key == QLatin1String("focusDaySplitHour")) {
        // The row flips between "4" and "0"; any other stored value counts as off.
        setOwnSwitch(key, store()->get(key) != QLatin1String("4"));
        return;
    }
    // Turning on may only open the confirmation dialog, so the stored value need not have changed
    // when this returns.
    setOwnSwitch(key, !ownSwitchOn(key));
}

// A made-up focus mode that is neither read from nor written to the store. The entries under
// "data" are texts even where they hold numbers, while id, position and creation time are
// integers, so a reader has to expect both.
QVariantMap SettingPageActions::sampleFocusMode() {
    return {{QStringLiteral("id"), -1},
            {QStringLiteral("position"), -1},
            {QStringLiteral("name"), tr("学习")},
            {QStringLiteral("sceneId"), QString()},
            {QStringLiteral("actionName"), QString()},
            {QStringLiteral("info"), QString()},
            {QStringLiteral("createTime"), -1},
            {QStringLiteral("style"), QVariantMap{{QStringLiteral("icon"), QStringLiteral("📖")},
                                                  {QStringLiteral("color"), QStringLiteral("#2196F3")}}},
            {QStringLiteral("data"), QVariantMap{{QStringLiteral("work"), QStringLiteral("1500000")},
                                                 {QStringLiteral("rest"), QStringLiteral("300000")},
                                                 {QStringLiteral("repeat"), QStringLiteral("1")}}}};
}

QString SettingPageActions::fourthFontName() { return i18n(QStringLiteral("黄令东齐伋体")); }

void SettingPageActions::openLink(const QString &url) {
    auto *launcher = PluginRegistry::instance()->find<UrlLauncherService>();
    // A missing launcher service and a refused address end the same way, with a log line that
    // leaves out the address. The caller gets no result.
    if (!launcher || !launcher->openUrl(QUrl(url)))
        qCWarning(lcSetting, "settings: nothing could open the link");
}

// Cuts the version text at the first "+" and appends the separately defined build number:
// "1.2.3+45" with build number 45 gives "1.2.3 45".
QString SettingPageActions::versionText() {
    // The version, one blank and the build number.
    return QStringLiteral(TARVO_VERSION_TEXT).section(QLatin1Char('+'), 0, 0) + QLatin1Char(' ') +
           QString::number(TARVO_BUILD_NUMBER);
}

QVariantList SettingPageActions::socialGroup() { return SettingPageState::getSocialGroup(); }

QUrl SettingPageActions::assetUrl(const QString &path) {
    QString relative = path;
    // Removes the 7 characters of "assets/", since the assets folder is already the base:
    // "assets/image/icon/qq.svg" becomes "image/icon/qq.svg" below it. Paths without the prefix
    // are used as they are.
    if (relative.startsWith(QLatin1String("assets/")))
        relative = relative.mid(7);
    return QUrl::fromLocalFile(QDir(AppHost::assetsDir()).filePath(relative));
}
