#include "month_event_model.h"

#include <QQuickItem>
#include <cmath>
#include <qcoro/qcorotask.h>

#include "localization/better_localization.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_records.h"
#include "page/box/boxdata_helper.h"
#include "page/box/editors/day_dialog.h"
#include "page/scene/focus/focus_controller.h"
#include "page/scene/focus/focus_timeline.h"
#include "page/schedule/helpers/schedule_dates.h"
#include "page/schedule/schedule_log.h"
#include "page/schedule/views/schedule_view_source.h"
#include "global.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "utils/clock.h"
#include "utils/format_helper.h"

namespace MonthEventRules {

namespace {
struct ShownType {
    int position;
    const char *name;
    const char *label;
};
const ShownType kTypes[] = {{0, "todo", "待办"},
                            {1, "todoRepeat", "循环待办"},
                            {3, "focusRecord", "专注记录"},
                            {4, "focusStatistic", "专注时长"},
                            {6, "countdown", "倒数日"}};
} // namespace

QString typeAt(int position) {
    for (const ShownType &t : kTypes)
        if (t.position == position)
            return QString::fromLatin1(t.name);
    return {};
}

int positionOf(const QString &type) {
    for (const ShownType &t : kTypes)
        if (type == QLatin1String(t.name))
            return t.position;
    return -1;
}

QString typeLabel(const QString &type) {
    for (const ShownType &t : kTypes)
        if (type == QLatin1String(t.name))
            return i18n(QString::fromUtf8(t.label));
    return {};
}

QStringList typesOf(const QList<int> &positions) {
    QStringList types;
    for (int position : positions) {
        const QString name = typeAt(position);
        if (!name.isEmpty())
            types.append(name);
    }
    return types;
}

QString headerText(const QStringList &types) {
    QStringList labels;
    for (const QString &type : types)
        labels.append(typeLabel(type));
    return i18n(QStringLiteral("当前显示内容：")) + labels.join(QStringLiteral("  "));
}

QList<QDate> gridDays(const QDate &day) {
    const QDate first(day.year(), day.month(), 1);
    const QDate monday = first.addDays(1 - first.dayOfWeek());
    QList<QDate> days;
    for (int i = 0; i < 42; ++i)
        days.append(monday.addDays(i));
    return days;
}

qint64 focusMs(const ScheduleDayMap &dayMap, const QDate &day) {
    const ScheduleDayGroups *groups = dayMap.find(day);
    if (!groups)
        return 0;
    qint64 total = 0;
    for (const BoxData &record : groups->focusRecord) {
        try {
            const FocusJson::Json data = FocusJson::Json::parse(record.data.toStdString());
            const FocusTimeline timeline = FocusTimelineCodec::fromAny(data.at("data").at("focusProcess"));
            total += FocusController::getDailyFocusTime(timeline).value(day, 0);
        } catch (const std::exception &) {
            continue; // a damaged record does not stop the others
        }
    }
    return total;
}

int focusMinutes(qint64 ms) { return int(std::llround(double(ms) / 60000.0)); }

double focusBarOpacity(int minutes) { return std::min(minutes / 240.0, 0.95) + 0.05; }

bool focusTextOnCard(int minutes) { return minutes / 240.0 > 0.4; }

QDate pagedDay(const QDate &day, int direction) { return day.addMonths(direction < 0 ? -1 : 1); }

} // namespace MonthEventRules

using namespace MonthEventRules;

namespace {

template <typename T> void detachTask(QCoro::Task<T> task) {
    [](QCoro::Task<T> t) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &error) {
            qCWarning(lcSchedule, "a month event sheet failed: %s", error.what());
        }
    }(std::move(task));
}

std::optional<QRectF> anchorSceneRect(QQuickItem *anchor) {
    if (!anchor)
        return std::nullopt;
    return QRectF(anchor->mapToScene(QPointF(0, 0)), anchor->size());
}

QColor metadataColor(const BoxData &item) {
    try {
        const auto it = item.metadataMap.find(BoxRecords::kColor);
        if (it != item.metadataMap.end() && it->is_string())
            if (auto color = BetterStringExtension::parseColor(QString::fromStdString(it->get<std::string>())))
                return *color;
    } catch (const std::exception &) {
    }
    return Global::instance()->dynamicColor();
}

QVariantMap chipOf(const BoxData &item) {
    QVariantMap chip{{QStringLiteral("uuid"), item.uuid}, {QStringLiteral("kind"), item.type}};
    const auto data = BoxRecords::tryDecodeObject(item.data);
    if (item.type == QLatin1String("todo")) {
        chip[QStringLiteral("color")] = metadataColor(item);
        chip[QStringLiteral("done")] = BoxRecords::isTodoDone(item);
        chip[QStringLiteral("text")] = FixAutoLines::fixAutoLines(data ? BoxRecords::textOf(*data, "content") : QString());
    } else if (item.type == QLatin1String("focusRecord")) {
        // A record without a colour of its own is drawn in the accent colour.
        chip[QStringLiteral("color")] = BoxDataHelper::getBoxDataColor(item);
        chip[QStringLiteral("text")] = data ? BoxRecords::textOf(*data, "name") : QString();
    } else if (item.type == QLatin1String("countdown")) {
        chip[QStringLiteral("color")] = metadataColor(item);
        chip[QStringLiteral("text")] = data ? BoxRecords::textOf(*data, "name") : QString();
    } else {
        chip[QStringLiteral("kind")] = QStringLiteral("other");
    }
    return chip;
}

} // namespace

MonthEventModel::MonthEventModel(QObject *parent) : QAbstractListModel(parent) {}

ScheduleViewSource *MonthEventModel::viewSource() const { return ScheduleViewSource::from(_sourceObject); }

void MonthEventModel::setSource(QObject *source) {
    if (_sourceObject == source)
        return;
    if (_sourceObject)
        disconnect(_sourceObject, nullptr, this, nullptr);
    _sourceObject = source;
    if (source && viewSource()) {
        connect(source, SIGNAL(listsChanged()), this, SLOT(reload()));
        connect(source, SIGNAL(focusedDayChanged()), this, SLOT(reload()));
    }
    Q_EMIT sourceChanged();
    reload();
}

void MonthEventModel::reload() {
    beginResetModel();
    ScheduleViewSource *src = viewSource();
    const QDate focused = src ? src->viewFocusedDay().date() : Clock::instance()->now().date();
    _month = QDate(focused.year(), focused.month(), 1);
    _days = gridDays(focused);
    _items.clear();
    _focusMinutes.clear();
    for (const QDate &day : _days) {
        QList<BoxData> items;
        int minutes = 0;
        if (src) {
            items = src->viewLists().monthEventDataMap.value(day);
            minutes = focusMinutes(focusMs(src->viewLists().oriDataMap, day));
        }
        _items.append(items);
        _focusMinutes.append(minutes);
    }
    endResetModel();
    Q_EMIT showTypesChanged();
}

int MonthEventModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_days.size()); }

QHash<int, QByteArray> MonthEventModel::roleNames() const {
    return {{DateRole, "date"},         {DayNumberRole, "dayNumber"},       {InMonthRole, "inMonth"},
            {TodayRole, "today"},       {ChipsRole, "chips"},               {ChipCountRole, "chipCount"},
            {FocusMinutesRole, "focusMinutes"},
            {FocusTextRole, "focusText"}, {FocusOpacityRole, "focusOpacity"}, {FocusTextOnCardRole, "focusTextOnCard"}};
}

QVariant MonthEventModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _days.size())
        return {};
    const int row = index.row();
    const QDate day = _days[row];
    switch (role) {
    case DateRole:
        return ScheduleDates::dayStart(day);
    case DayNumberRole:
        return day.day();
    case InMonthRole:
        return day.month() == _month.month();
    case TodayRole:
        return day == Clock::instance()->now().date();
    case ChipsRole: {
        QVariantList chips;
        chips.reserve(_items[row].size());
        for (const BoxData &item : _items[row])
            chips.append(chipOf(item));
        return chips;
    }
    case ChipCountRole:
        return int(_items[row].size());
    case FocusMinutesRole:
        return _focusMinutes[row];
    case FocusTextRole:
        return FormatHelper::minuteToHourMinute(_focusMinutes[row]);
    case FocusOpacityRole:
        return focusBarOpacity(_focusMinutes[row]);
    case FocusTextOnCardRole:
        return focusTextOnCard(_focusMinutes[row]);
    }
    return {};
}

QString MonthEventModel::headerText() const {
    ScheduleViewSource *src = viewSource();
    return MonthEventRules::headerText(src ? src->viewShowTypes() : QStringList());
}

QVariantList MonthEventModel::selectedPositions() const {
    QVariantList positions;
    if (ScheduleViewSource *src = viewSource())
        for (const QString &type : src->viewShowTypes())
            if (const int p = positionOf(type); p >= 0)
                positions.append(p);
    return positions;
}

bool MonthEventModel::showFocusBar() const {
    ScheduleViewSource *src = viewSource();
    return src && src->viewShowTypes().contains(QStringLiteral("focusStatistic"));
}

void MonthEventModel::setEditingShowType(bool editing) {
    if (_editing == editing)
        return;
    _editing = editing;
    Q_EMIT editingShowTypeChanged();
}

void MonthEventModel::chooseShowTypes(const QVariantList &positions) {
    ScheduleViewSource *src = viewSource();
    if (!src)
        return;
    QList<int> list;
    for (const QVariant &p : positions)
        list.append(p.toInt());
    src->viewSetShowTypes(typesOf(list));
    Q_EMIT showTypesChanged();
}

QVariantMap MonthEventModel::chipAt(int row, int chip) const {
    if (row < 0 || row >= _items.size() || chip < 0 || chip >= _items[row].size())
        return {};
    return chipOf(_items[row][chip]);
}

void MonthEventModel::tapChip(int row, int chip, QQuickItem *anchor) {
    if (row < 0 || row >= _items.size() || chip < 0 || chip >= _items[row].size())
        return;
    BoxData item = _items[row][chip];
    if (item.type != QLatin1String("todo")) {
        openChip(row, chip, anchor);
        return;
    }
    try {
        BoxDataHelper::setTodoStatus(item, !BoxRecords::isTodoDone(item));
    } catch (const std::exception &error) {
        qCWarning(lcSchedule, "ticking a todo failed: %s", error.what());
    }
}

void MonthEventModel::openChip(int row, int chip, QQuickItem *anchor) {
    if (row < 0 || row >= _items.size() || chip < 0 || chip >= _items[row].size())
        return;
    BoxDataInfoRequest request;
    request.menuAnchor = anchorSceneRect(anchor);
    detachTask(BoxDialog::showBoxDataInfo(_items[row][chip], request));
}

void MonthEventModel::openDay(int row, QQuickItem *anchor) {
    if (row < 0 || row >= _days.size())
        return;
    DayDialog::showDatePullDownMenu(anchorSceneRect(anchor).value_or(QRectF()), ScheduleDates::dayStart(_days[row]));
}

void MonthEventModel::page(int direction) {
    ScheduleViewSource *src = viewSource();
    if (!src || direction == 0)
        return;
    src->viewJumpTo(ScheduleDates::dayStart(pagedDay(src->viewFocusedDay().date(), direction)));
}
