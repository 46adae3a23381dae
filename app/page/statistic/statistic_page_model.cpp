/*
 * Decides when the statistics page reads its records again and which result it may show. Store
 * commits, local midnight and a newly chosen scene all end in `refreshRequested`; whoever listens
 * calls load(), which awaits the loader and swaps in a new record set. Serial numbers given out as
 * loads begin settle overlapping loads and tell whether a result still answers the page's
 * question. The menu, dialogs and data tool are started from here too, and code that resumes after
 * a wait first checks that the object still exists.
 */
#include "statistic_page_model.h"

#include <QQuickItem>
#include <utility>

#include "localization/better_localization.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/query_condition.h"
#include "page/scene/focus/focus_json.h"
#include "statistic_actions.h"
#include "statistic_loader.h"
#include "statistic_log.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/json_text.h"
#include "utils/popup_menu_helper.h"
#include "utils/refresh_gate.h"
#include "utils/qml_component.h"

namespace {

// A scene without a name passes an empty Json value on to the text conversion.
QString sceneNameOf(const BoxData &scene) {
    return jsonToText(FocusJson::parse(scene.data).value("name", FocusJson::Json()));
}

// A missing or unparsable colour gives an invalid QColor, the same value the page reports when no
// scene is chosen.
QColor sceneColorOf(const BoxData &scene) {
    const FocusJson::Json metadata = FocusJson::parse(scene.metadata);
    const std::optional<QColor> color =
        BetterStringExtension::parseColor(jsonToText(metadata.value("color", FocusJson::Json())));
    return color.value_or(QColor());
}

} // namespace

StatisticPageModel::StatisticPageModel(QObject *parent) : QObject(parent), _records(new StatisticRecordSet(this)) {
    // Nothing is read yet: the empty set stands in for the first load.
    _records->setCurrent(false);
}

// Remembers the newest load begun so far. Loads up to that serial may still finish and be stored,
// but their sets are marked as not current.
void StatisticPageModel::markRecordsOutOfDate() {
    _outOfDateBefore = _loadSerial;
    if (_records)
        _records->setCurrent(false);
}

void StatisticPageModel::setVisible(bool visible) {
    if (_isVisible == visible)
        return;
    _isVisible = visible;
    Q_EMIT isVisibleChanged();
}

QString StatisticPageModel::sceneName() const { return _scene ? sceneNameOf(*_scene) : i18n(QStringLiteral("所有")); }

QColor StatisticPageModel::sceneColor() const { return _scene ? sceneColorOf(*_scene) : QColor(); }

// A second call does nothing, so the store is watched and the day timer created once.
void StatisticPageModel::start() {
    if (_watch)
        return;
    // Every commit asks, whatever kind of item it wrote: an edit of any
    // item reloads the page while it is current.
    _watch = BoxDataTool::watch(BoxData_::type.oneOf({QStringLiteral("focusRecord"), QStringLiteral("todo")}), this);
    _storeGate = new RefreshGate([this] { Q_EMIT refreshRequested(); }, this);
    connect(_watch, &BoxDataWatch::changed, this, [this] {
        // The first report asks at once, as the page starts.
        if (std::exchange(_firstReportDue, false)) {
            Q_EMIT refreshRequested();
            return;
        }
        // A page shown again after a change is not shown the records read
        // before it; while it is shown, a reload updates its figures in place.
        if (!_isVisible)
            markRecordsOutOfDate();
        // The records are marked before the request, so the load that follows gets a higher serial
        // than the mark and counts as current.
        _storeGate->request();
    });
    _dayTimer = new ClockTimer(this);
    _dayTimer->setSingleShot(true);
    connect(_dayTimer, &ClockTimer::timeout, this, [this] {
        Q_EMIT refreshRequested();
        armDayChange();
    });
    armDayChange();
}

// Re-armed for every next local midnight, so a day of 23 or 25 hours does
// not shift the refresh away from midnight.
void StatisticPageModel::armDayChange() {
    // At 23:59:30 the timer is set to 30,000 ms. startOfDay() gives the day's first valid moment,
    // also where a clock change skips midnight, and the lower bound of 1 keeps the interval
    // positive.
    const QDateTime now = Clock::instance()->now();
    const QDateTime midnight = now.date().addDays(1).startOfDay();
    _dayTimer->start(std::max<qint64>(1, now.msecsTo(midnight)));
}

QCoro::Task<> StatisticPageModel::load() {
    const quint64 serial = ++_loadSerial;
    // The page can be destroyed while the load is suspended, so no member may be touched after the
    // co_await until this pointer has been checked.
    QPointer<StatisticPageModel> self(this);
    // Overlapping loads count as one stretch of loading: the signal is sent when the count leaves
    // 0 and again when it returns to 0.
    if (++_pendingLoads == 1)
        Q_EMIT loadingChanged();
    std::shared_ptr<const StatisticSnapshot> snapshot;
    // The exception is kept rather than handled in the catch block, so that success and failure
    // both pass the lifetime check and lower the pending count.
    std::exception_ptr error;
    try {
        snapshot = co_await StatisticLoader::load(_scene);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (--_pendingLoads == 0)
        Q_EMIT loadingChanged();
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            qCWarning(statisticLog) << "loading the focus records failed:" << e.what();
        }
        // Records that were not current stay so: their cards keep waiting
        // (the title bar's refresh, a store change or a page switch reads
        // again) rather than show figures that are not theirs.
        co_return;
    }
    // If loads 4 and 5 overlap and 5 finishes first, 4 is dropped here. A failed load never
    // reaches the next line, so it doesn't shut out an earlier one that succeeds.
    if (serial < _storedSerial)
        co_return; // a later load is already shown
    _storedSerial = serial;
    ++_loadCount;
    StatisticRecordSet *old = _records;
    _records = new StatisticRecordSet(std::move(snapshot), this);
    // If the records went out of date while load 3 was the newest, `_outOfDateBefore` is 3: load 3
    // is stored as not current, load 4 as current.
    _records->setCurrent(serial > _outOfDateBefore);
    // The new set is in place before the signal, and the old one is deleted only later, so
    // receivers still holding the old pointer can let go of it first.
    Q_EMIT recordsChanged();
    if (old)
        old->deleteLater();
}

void StatisticPageModel::showSceneMenu(QQuickItem *anchor) { showSceneMenuAfterRead(anchor); }

// The anchor may vanish while the scenes are read; the menu then gets an empty rectangle. If the
// read fails, the menu still opens with the entry for all records.
QCoro::Task<> StatisticPageModel::showSceneMenuAfterRead(QPointer<QQuickItem> anchor) {
    QPointer<StatisticPageModel> self(this);
    QList<BoxData> scenes;
    try {
        scenes = co_await BoxDataTool::readType(BoxDataType::scene);
    } catch (const std::exception &e) {
        qCWarning(statisticLog) << "reading the scenes failed:" << e.what();
    }
    if (!self)
        co_return;
    QList<PopupMenuEntry> entries;
    entries.append({PopupMenuEntry::Item, i18n(QStringLiteral("所有")), QString(), true, [this] { chooseScene({}); }});
    entries.append({PopupMenuEntry::Divider, {}, {}, true, {}});
    for (const BoxData &scene : scenes) {
        // The entry keeps only the uuid, and chooseScene() looks the scene up again when it is
        // picked.
        const QString uuid = scene.uuid;
        PopupMenuEntry entry{PopupMenuEntry::Item, sceneNameOf(scene), QStringLiteral("\ue574"), true,
                             [this, uuid] { chooseScene(uuid); }};
        entry.iconColor = sceneColorOf(scene);
        entries.append(entry);
    }
    const QRectF rect = anchor ? anchor->mapRectToScene(QRectF(0, 0, anchor->width(), anchor->height())) : QRectF();
    PopupMenuHelper::show(rect, entries);
}

// A uuid that finds nothing, or an item of another type, leaves the filter and the records as they
// are and sends no signal.
void StatisticPageModel::chooseScene(const QString &uuid) {
    if (uuid.isEmpty()) {
        _scene.reset();
    } else {
        std::optional<BoxData> scene = BoxDataTool::get(uuid);
        if (!scene || scene->type != QLatin1String("scene"))
            return;
        _scene = std::move(scene);
    }
    // Must come before both signals. A load started by `refreshRequested` takes the next serial;
    // marking afterwards would cover that serial too and leave the new scene's records not
    // current.
    markRecordsOutOfDate();
    Q_EMIT sceneChanged();
    Q_EMIT refreshRequested();
}

void StatisticPageModel::showHelp() {
    const QString message =
        i18n(QStringLiteral("如遇到数据缺失等问题，可尝试在 我的-云同步-云备份 内检查。若已开启 自动定期云备份 功能，将会每隔三天自动进行一次云备份。"))
        + QStringLiteral("\n\n")
        + i18n(QStringLiteral("**切勿因数据缺失等问题轻易卸载Tarvo，卸载通常会导致数据再也无法找回！**"))
        + QStringLiteral("\n\n") + i18n(QStringLiteral("如仍有疑问，欢迎加入 Tarvo 用户交流群反馈。"));
    // The dialog can outlive this object, so its button checks the pointer before opening the data
    // tool.
    QPointer<StatisticPageModel> self(this);
    DialogHelper::showAlertDialog({{i18n(QStringLiteral("好的")), [] { AlertDialogAction::back(); }},
                                   {i18n(QStringLiteral("数据工具")),
                                    [self] {
                                        AlertDialogAction::back();
                                        if (self)
                                            self->showDataTool();
                                    },
                                    std::nullopt, true}},
                                  message, i18n(QStringLiteral("遇到问题？")));
}

void StatisticPageModel::showDataTool() {
    BottomDialogOptions options;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Statistic"), QStringLiteral("StatisticDataTool"));
    options.bodyProperties = {{QStringLiteral("model"), QVariant::fromValue(this)}};
    options.showActionBar = false;
    DialogHelper::showBottomDialog(options);
}

// A failure is only logged and doesn't reach the QML caller.
void StatisticPageModel::removeDuplicates() {
    try {
        BoxDataTool::clearDuplicateUuidData();
    } catch (const std::exception &e) {
        qCWarning(statisticLog) << "removing duplicate items failed:" << e.what();
    }
}

void StatisticPageModel::createRecord() { StatisticActions::createRecord(Clock::instance()->now()); }
