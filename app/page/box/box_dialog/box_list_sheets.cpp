/*
 * Supplies the rows of the item list sheets and opens those sheets, one as a picker that the
 * caller awaits and one as a plain list. A live model reads the store through a coroutine; change
 * reports from the watch go through the gate and end in that same read, which swaps in a sorted
 * list. A row tap comes back as the chosen signal, which the picker turns into its result before
 * it closes the sheet. The picker's coroutine sleeps until the sheet is closed and then looks at
 * what the callbacks left in their shared state.
 */
#include "box_list_sheets.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <algorithm>
#include <memory>
#include <utility>

#include "box_dialog.h"
#include "box_sheet.h"
#include "localization/better_localization.h"
#include "page/box/box_log.h"
#include "page/box/box_type.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_data_watch.h"
#include "page/schedule/store/query_condition.h"
#include "utils/qml_component.h"
#include "utils/refresh_gate.h"
#include "utils/ui_bridge.h"

BoxDataListModel::BoxDataListModel(const QList<BoxDataType> &types, QObject *parent) : QAbstractListModel(parent) {
    for (BoxDataType type : types)
        _typeNames << boxDataTypeName(type);
    // The gate has to exist before the watch is connected, because the handler below calls it.
    _gate = new RefreshGate([this] { reload(); }, this);
    try {
        _watch = BoxDataTool::watch(BoxData_::type.oneOf(_typeNames), this);
        _watch->setKinds(_typeNames);
        connect(_watch, &BoxDataWatch::changed, this, [this] {
            // The first report: the first read below covers it.
            if (!std::exchange(_firstReportDue, false))
                _gate->request();
        });
    } catch (const std::exception &e) {
        // _watch stays null here. The reload below then skips the store and publishes an empty
        // list, so the sheet still leaves its loading state.
        qCWarning(lcBox, "item list: the store cannot be watched: %s", e.what());
    }
    reload();
}

// Neither a watch nor a gate is made, so reload() never runs: the rows keep the order they were
// given in and typeNames() is empty.
BoxDataListModel::BoxDataListModel(QList<BoxData> items, QObject *parent)
    : QAbstractListModel(parent), _items(std::move(items)), _loading(false) {}

// Two stable sorts, the less important key first. With A (start 100, changed 5), B (start 100,
// changed 9) and C (no start, changed 20), the first pass gives C, B, A and the second B, A, C.
// Swapping the passes would make the change time the main key.
QList<BoxData> BoxDataListModel::sorted(QList<BoxData> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const BoxData &a, const BoxData &b) { return a.changeTime > b.changeTime; });
    std::stable_sort(items.begin(), items.end(), [](const BoxData &a, const BoxData &b) {
        if (a.startTime && b.startTime)
            return *a.startTime > *b.startTime;
        // Two items without a start compare as equal here, which leaves them in the change-time
        // order of the first pass.
        return a.startTime.has_value() && !b.startTime.has_value();
    });
    return items;
}

// Reads may overlap, so each takes a serial number. If read 1 is still waiting when read 2 starts,
// _serial is 2; read 1 then resumes with serial 1 and drops its rows instead of replacing newer
// ones.
QCoro::Task<> BoxDataListModel::reload() {
    const quint64 serial = ++_serial;
    // The model can be deleted while the read is suspended, so this must be tested before any
    // member is touched again.
    QPointer<BoxDataListModel> self(this);
    QList<BoxData> items;
    try {
        if (_watch)
            items = co_await BoxDataTool::readMany(_watch->condition());
    } catch (const std::exception &e) {
        // A failed read goes on with an empty list, which replaces the rows shown so far.
        qCWarning(lcBox, "item list: the store cannot be read: %s", e.what());
    }
    if (!self || serial != _serial)
        co_return; // gone, or a later read is on its way
    beginResetModel();
    _items = sorted(std::move(items));
    endResetModel();
    ++_reloads;
    Q_EMIT countChanged();
    // Only the first published list gets here. The rows are in place before loading turns false,
    // so a view never sees an empty model that claims to be loaded.
    if (_loading) {
        _loading = false;
        Q_EMIT loadingChanged();
    }
}

int BoxDataListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(_items.size()); }

QVariant BoxDataListModel::data(const QModelIndex &index, int role) const {
    // Turns away indexes that are invalid, out of range or from another model, which is what
    // allows the unchecked row access below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BoxData &item = _items[index.row()];
    if (role == BoxDataRole || role == TitleRole || role == SubtitleRole || role == IconRole || role == ColorRole) {
        const QVariantMap map = QJsonDocument::fromJson(QByteArray::fromStdString(item.toJsonText())).toVariant().toMap();
        if (role == BoxDataRole)
            return map;
        // The display roles share one derivation from the item's JSON map, so the title, subtitle,
        // icon and colour of a row come from the same rules.
        const QVariantMap texts = BoxSheets::rowTexts(map);
        switch (role) {
        case TitleRole: return texts.value(QStringLiteral("title"));
        case SubtitleRole: return texts.value(QStringLiteral("subtitle"));
        case IconRole: return texts.value(QStringLiteral("icon"));
        default: return texts.value(QStringLiteral("color"));
        }
    }
    if (role == UuidRole || role == Qt::DisplayRole)
        return item.uuid;
    return {};
}

// QML delegates bind to these names. The colour role is called itemColor here, although its key in
// the row texts is "color".
QHash<int, QByteArray> BoxDataListModel::roleNames() const {
    return {{BoxDataRole, "boxData"}, {UuidRole, "uuid"},   {TitleRole, "title"},
            {SubtitleRole, "subtitle"}, {IconRole, "icon"}, {ColorRole, "itemColor"}};
}

void BoxDataListModel::choose(int row) {
    if (row >= 0 && row < _items.size())
        Q_EMIT chosen(row);
}

// The anchor's rectangle is given in scene coordinates; an anchor that is not a QQuickItem gives
// an empty rectangle.
void BoxDataListModel::openMenu(int row, QObject *anchor) {
    if (row < 0 || row >= _items.size())
        return;
    BoxDataInfoRequest request;
    if (auto *item = qobject_cast<QQuickItem *>(anchor))
        request.menuAnchor = QRectF(item->mapToScene(QPointF(0, 0)), item->size());
    else
        request.menuAnchor = QRectF();
    // The small coroutine takes the task by value and so keeps it in its own frame until the menu
    // is done. The item it returns is dropped.
    [](QCoro::Task<BoxData> t) -> QCoro::Task<> { co_await std::move(t); }(BoxDialog::showBoxDataInfo(_items[row], request));
}

// ---- The sheets ---------------------------------------------------------------------

QString BoxDialog::listTitle(const QList<BoxDataType> &types) {
    // The kind's own name is used for exactly one type; none or several give the general word.
    return i18n(QStringLiteral("选择")) + (types.size() == 1 ? getBoxDataInfo(types.first()).name : i18n(QStringLiteral("数据")));
}

QCoro::Task<QList<BoxData>> BoxDialog::showBoxDataList(QList<BoxDataType> types, std::optional<QString> title) {
    auto *model = new BoxDataListModel(types);
    // The id is shared because the callbacks are built before open() has returned it, and they
    // need it to close the sheet.
    auto id = std::make_shared<int>(0);
    auto result = std::make_shared<QList<BoxData>>();
    auto add = std::make_shared<bool>(false);
    QObject::connect(model, &BoxDataListModel::chosen, model, [model, id, result](int row) {
        // The first tap wins; another one that arrives while the sheet is closing is ignored.
        if (!result->isEmpty())
            return;
        *result = {model->items().at(row)};
        BoxSheet::close(*id);
    });
    BottomDialogOptions options;
    options.title = title.value_or(listTitle(types));
    options.backButtonType = BackButtonType::Cancel;
    options.allowFullscreen = false;
    options.backgroundColor = std::nullopt; // the sheet's own card colour
    // Adding needs one definite kind, since the code after the sheet creates types.first().
    if (types.size() == 1)
        options.right2Text = i18n(QStringLiteral("添加"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Box"), QStringLiteral("BoxDataListBody"));
    options.bodyProperties.insert(QStringLiteral("live"), true);
    *id = BoxSheet::open(
        options, model,
        [id, add](const QString &event) {
            if (event == QLatin1String("right2")) {
                *add = true;
                BoxSheet::close(*id);
            }
        },
        [model] { BoxSheet::releaseState(model); });
    // No sheet was opened, so there is no closing to wait for.
    if (*id == 0)
        co_return QList<BoxData>{};
    co_await UiBridge::closed(*id);
    // A chosen row takes precedence over the add button. The creation dialog opens only after this
    // sheet has closed, and its result becomes the picker's result.
    if (*add && result->isEmpty()) {
        CreateBoxDataRequest request;
        request.type = types.first();
        const QList<BoxData> created = co_await showCreateBoxData(request);
        co_return created;
    }
    // Empty when the sheet was dismissed without a choice.
    co_return *result;
}

// Opens the sheet and returns at once. No handler listens to chosen, so a tap on a row has no
// result here.
void BoxDialog::showBoxDataListDialog(QList<BoxData> items, const QString &title) {
    auto *model = new BoxDataListModel(std::move(items));
    BottomDialogOptions options;
    options.title = title;
    options.backButtonType = BackButtonType::Done;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Box"), QStringLiteral("BoxDataListBody"));
    options.bodyProperties.insert(QStringLiteral("live"), false);
    BoxSheet::open(options, model, {}, [model] { BoxSheet::releaseState(model); });
}
