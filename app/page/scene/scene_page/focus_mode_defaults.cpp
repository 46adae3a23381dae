/*
 * Builds the preset scenes and focus modes and restores those the store lacks. items() creates
 * them with one shared timestamp and texts translated at that moment; load() looks each one up by
 * its fixed uuid and starts a write where needed. Modes refer to scenes by uuid in their metadata,
 * and the scenes are handed over for writing first.
 */
#include "focus_mode_defaults.h"

#include "localization/better_localization.h"
#include "object/d_action.h"
#include "page/schedule/store/box_data_tool.h"
#include "scene_page_log.h"
#include "utils/clock.h"

using Json = nlohmann::ordered_json;

namespace FocusModeDefaults {

namespace {

BoxData scene(const QString &uuid, const char *name, const char *color, qint64 now) {
    // A scene's colour goes into its metadata, whereas a mode's colour sits in the style inside
    // its data.
    const Json data{{"name", toStdUtf8(i18n(QString::fromUtf8(name)))}, {"type", "local"}};
    const Json metadata{{"color", color}};
    return BoxData(uuid, QStringLiteral("scene"), now, fromStdUtf8(data.dump()), fromStdUtf8(metadata.dump()));
}

BoxData mode(const QString &uuid, const char *name, const char *kind, const Json &style, const Json &durations,
             const QString &sceneUuid, const char *info, qint64 now) {
    DAction action;
    action.id = -1;
    action.position = -1;
    action.sceneId = QString();
    action.createTime = -1;
    action.name = i18n(QString::fromUtf8(name));
    action.actionName = QString::fromUtf8(kind);
    // Style and durations are stored as JSON text within the mode's JSON, so reading them takes a
    // second parse.
    action.style = fromStdUtf8(style.dump());
    action.data = fromStdUtf8(durations.dump());
    action.info = i18n(QString::fromUtf8(info));
    const Json metadata{{"scene", Json::array({toStdUtf8(sceneUuid)})}};
    return BoxData(uuid, QStringLiteral("focusMode"), now, fromStdUtf8(DAction::DActionToMap(action).dump()),
                   fromStdUtf8(metadata.dump()), now);
}

} // namespace

QList<BoxData> items() {
    const qint64 now = Clock::instance()->nowMs();
    // Durations are milliseconds as text: 2400000 and 600000 are 40 and 10 minutes, 3000000 and
    // 300000 are 50 and 5.
    return {
        scene(kStudySceneUuid, "学习", "#2196F3", now),
        scene(kWorkSceneUuid, "工作", "#3F51B5", now),
        scene(kGrowthSceneUuid, "成长", "#4CAF50", now),
        mode(kStudyModeUuid, "学习", "番茄计时", Json{{"color", "#2196F3"}},
             Json{{"work", "2400000"}, {"rest", "600000"}, {"repeat", "1"}}, kStudySceneUuid,
             "不学而求知，犹愿鱼而无网。——葛洪", now),
        mode(kJogModeUuid, "慢跑", "正计时", Json{{"color", "#4CAF50"}}, Json::object(), kGrowthSceneUuid,
             "运动是一切生命的源泉。——达·芬奇", now),
        mode(kReadModeUuid, "读书", "番茄计时", Json{{"color", "#FF9800"}},
             Json{{"work", "3000000"}, {"rest", "300000"}, {"repeat", "1"}}, kGrowthSceneUuid,
             "书卷多情似故人，晨昏忧乐每相亲。——于谦", now),
    };
}

QList<BoxData> load() {
    QList<BoxData> written;
    for (BoxData item : items()) {
        try {
            const std::optional<BoxData> stored = BoxDataTool::get(item.uuid, true);
            // Kept defaults stay as the user left them.
            if (stored && !stored->hasDeletedMark())
                continue;
        } catch (const std::exception &e) {
            // A failed read does not show that the item is missing, so the default is not written
            // over it.
            qCWarning(lcScenePage, "reading default %s failed: %s", qPrintable(item.uuid), e.what());
            continue;
        }
        written << item;
        // Nobody awaits this write, so it catches its own errors.
        [](BoxData i) -> QCoro::Task<> {
            try {
                co_await BoxDataTool::set(i);
            } catch (const std::exception &e) {
                qCWarning(lcScenePage, "writing default %s failed: %s", qPrintable(i.uuid), e.what());
            }
        }(item);
    }
    return written;
}

} // namespace FocusModeDefaults
