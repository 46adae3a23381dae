/*
 * Answers JSON calls from a theme page and carries them out on the engine, the item store and the
 * window. A call enters at answerPage, is checked for size and parsed in handleCall, and is
 * dispatched by group and name in handleAction; the Answer goes back the same way and is sent with
 * the id the page gave. The calls are coroutines, so several can be waiting at once, and code that
 * uses the handler again after a co_await first tests a QPointer to it.
 */
#include "action_handler.h"
#include "page/scene/focus/focus_state_keys.h"

#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QUuid>
#include <functional>

#include "focus_access.h"
#include "focus_page_interface.h"
#include "global.h"
#include "scene_actions.h"
#include "scene_render_engine_v2.h"
#include "state_builder.h"
#include "tarvo_handler_endpoint.h"
#include "theme_item_store.h"
#include "page/scene/focus/focus_json.h"
#include "page/schedule/store/box_data.h"
#include "page/schedule/store/todo_status.h"
#include "plugin_registry.h"
#include "window_manager_service.h"
#include "utils/bounded_json.h"
#include "utils/clock.h"
#include "utils/database_helper.h"
#include "utils/json_text.h"
#include "utils/settings.h"

using Json = ActionHandler::Json;
using Answer = ActionHandler::Answer;

namespace {

std::string stdText(const QString &s) { return s.toStdString(); }
QString qtext(const Json &j) { return QString::fromStdString(j.get<std::string>()); }

Answer refused(const QString &why) {
    Answer answer;
    answer.ok = false;
    answer.error = why;
    return answer;
}

// Without a value the page gets a JSON null, which still counts as success.
Answer answered(Json value = nullptr) {
    Answer answer;
    answer.value = std::move(value);
    return answer;
}

// The text form of a value given to setAppData: texts unchanged, numbers and
// booleans as written, lists and maps as compact JSON. A null is stored as
// the text "null" (what stored items hold and themes read back), not as the
// empty text of a missing value.
QString valueText(const Json &value) { return value.is_null() ? QStringLiteral("null") : jsonToText(value); }

// A JSON value's text form for the developer log: texts without quotes,
// lists as "[a, b]", maps as "{k: v}", nested the same way.
QString plainText(const Json &value) {
    if (value.is_string())
        return qtext(value);
    if (value.is_array()) {
        QStringList parts;
        for (const auto &v : value)
            parts << plainText(v);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    // For example, {"a": ["x", 1]} becomes {a: [x, 1]}.
    if (value.is_object()) {
        QStringList parts;
        for (auto it = value.begin(); it != value.end(); ++it)
            parts << QString::fromStdString(it.key()) + QStringLiteral(": ") + plainText(it.value());
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    return QString::fromStdString(value.dump());
}

// The text a gzip text stands for; none when it is not one.
std::optional<QString> gzipDecoded(const QString &value) {
    try {
        return DatabaseHelper::gzipDecode(value);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Accepts the standard and the URL-safe alphabet, with '=' at any position. It tests the
// characters alone, not whether the text decodes, and an empty text passes.
bool isBase64Text(QStringView s) {
    for (const QChar c : s) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
                        u == '_' || u == '+' || u == '/' || u == '=';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// The engine is the QObject parent and so deletes the handler; its pointer is used below without
// null checks.
ActionHandler::ActionHandler(SceneRenderEngineV2 *engine)
    : QObject(engine), _engine(engine),
      _endpoint(new TarvoHandlerEndpoint([this](int id, const QString &args) { answerPage(id, args); }, this)) {}

void ActionHandler::answerPage(int id, const QString &argsJson) {
    QPointer<ActionHandler> self(this);
    // The returned task is dropped, so the coroutine runs on by itself. Everything it needs comes
    // in as parameters, which are copied into the coroutine frame; lambda captures would be
    // destroyed with the lambda at the end of this statement, while the call may still be waiting.
    [](QPointer<ActionHandler> self, int id, QString argsJson) -> QCoro::Task<> {
        const Answer answer = co_await self->handleCall(argsJson);
        // If the handler was deleted during the wait, its endpoint can no longer be used and the
        // answer is dropped.
        if (!self)
            co_return;
        // The page receives either {"ok":true,"value":...} or {"ok":false,"error":"..."}, never
        // both value and error.
        Json reply = Json::object();
        reply["ok"] = answer.ok;
        if (answer.ok)
            reply["value"] = answer.value;
        else
            reply["error"] = stdText(answer.error);
        Q_EMIT self->_endpoint->answer(id, QString::fromStdString(reply.dump()));
    }(self, id, argsJson);
}

// Turns the page's text into a call list and every failure into a refusal. The first size test
// counts UTF-16 units, and each of those needs at least one byte in UTF-8, so a text refused there
// is over the byte limit too and is never converted.
QCoro::Task<Answer> ActionHandler::handleCall(QString argsJson) {
    // The page's argument is held to the bridge's limits before it is read.
    if (argsJson.size() > BoundedJson::bridgeCall.maxBytes)
        co_return refused(QStringLiteral("the call is larger than %1").arg(BoundedJson::sizeText(BoundedJson::bridgeCall.maxBytes)));
    BoundedJson::Result parsed = BoundedJson::parse(argsJson.toUtf8(), BoundedJson::bridgeCall);
    if (!parsed.ok())
        co_return refused(parsed.overLimit ? QStringLiteral("the call is %1").arg(parsed.error)
                                           : QStringLiteral("the call is not JSON"));
    Json list = std::move(parsed.value);
    // Only non-empty lists are logged, and calls of the "dev" group are left out, so frame rate
    // reports do not fill the log they share.
    if (_engine->isDevMode() && list.is_array() && !list.empty() &&
        !(list[0].is_string() && list[0].get<std::string>() == "dev")) {
        // The list is wrapped in one more array, so ["action", "exit"] is logged as [[action,
        // exit]].
        _engine->appendDevLog(QStringLiteral("[Tarvo Handler] ") + plainText(Json::array({list})));
    }
    // A store write that fails refuses the call instead of leaving the
    // page's promise unanswered.
    try {
        // The task is awaited here instead of being handed on, because an exception from the
        // coroutine is rethrown at the co_await and must surface inside this try.
        co_return co_await handleAction(std::move(list));
    } catch (const std::exception &e) {
        co_return refused(QString::fromUtf8(e.what()));
    }
}

// The shape of the list is checked before anything is dispatched, so a malformed call has no
// effect. Groups whose entries need no argument go through a table; the others have a block each,
// and whatever is left falls to the end.
QCoro::Task<Answer> ActionHandler::handleAction(Json list) {
    if (!list.is_array())
        co_return refused(QStringLiteral("a call is a list [group, name, argument]"));
    // An empty list names no group, so it is answered with null straight away and without a push.
    if (list.empty())
        co_return answered();
    if (!list[0].is_string())
        co_return refused(QStringLiteral("the group must be text"));
    if (list.size() >= 2 && !list[1].is_string())
        co_return refused(QStringLiteral("the name must be text"));
    const QString group = qtext(list[0]);
    const QString name = list.size() >= 2 ? qtext(list[1]) : QString();
    // A null third element counts as no argument, so ["action", "exit", null] is accepted like
    // ["action", "exit"]. Elements after the third are ignored.
    const std::optional<Json> argument =
        (list.size() >= 3 && !list[2].is_null()) ? std::optional<Json>(list[2]) : std::nullopt;

    QPointer<ActionHandler> self(this);
    // In the table branch this runs after the entry itself, and the handler may be gone by then,
    // hence the guarded pointer. The "dev" and "data" groups are filtered here as well as by never
    // calling it.
    const auto push = [self, group] {
        if (self && group != QLatin1String("dev") && group != QLatin1String("data"))
            self->_engine->onTick();
    };

    using Plain = void (ActionHandler::*)();
    // Built once, on the first call that gets this far. A new call without argument needs its
    // entry here besides its method; until then its name is answered with null and does nothing.
    static const QHash<QString, QHash<QString, Plain>> plain = {
        {QStringLiteral("action"),
         {{QStringLiteral("exit"), &ActionHandler::exit},
          {QStringLiteral("togglePause"), &ActionHandler::togglePause},
          {QStringLiteral("toggleKeepScreenOn"), &ActionHandler::toggleKeepScreenOn},
          {QStringLiteral("toggleDND"), &ActionHandler::toggleDND},
          {QStringLiteral("toggleFloating"), &ActionHandler::toggleFloating},
          {QStringLiteral("toggleFullscreen"), &ActionHandler::toggleFullscreen},
          {QStringLiteral("rotateScreen"), &ActionHandler::rotateScreen},
          {QStringLiteral("minimizeFocus"), &ActionHandler::minimizeFocus},
          {QStringLiteral("startDragging"), &ActionHandler::startDragging},
          {QStringLiteral("continuePeriod"), &ActionHandler::continuePeriod}}},
        {QStringLiteral("function"),
         {{QStringLiteral("showWhiteNoiseDialog"), &ActionHandler::showWhiteNoiseDialog},
          {QStringLiteral("showEventDialog"), &ActionHandler::showEventDialog},
          {QStringLiteral("showInstantRecordDialog"), &ActionHandler::showInstantRecordDialog},
          {QStringLiteral("showLeftScreen"), &ActionHandler::showLeftScreen},
          {QStringLiteral("showRightScreen"), &ActionHandler::showRightScreen}}}};

    if (const auto groupIt = plain.constFind(group); groupIt != plain.constEnd()) {
        const auto entry = groupIt->constFind(name);
        // An unknown name in a known group is not an error: it skips this block, pushes and
        // answers null, even when it came with an argument.
        if (entry != groupIt->constEnd()) {
            if (argument)
                co_return refused(QStringLiteral("%1/%2 takes no argument").arg(group, name));
            (this->*(*entry))();
        }
        push();
        co_return answered();
    }

    if (group == QLatin1String("schedule")) {
        if (name != QLatin1String("toggleTodoStatus")) {
            push();
            co_return answered();
        }
        if (!argument || !argument->is_string())
            co_return refused(QStringLiteral("schedule/toggleTodoStatus takes a todo uuid"));
        // The push starts right away; the item-store watch pushes the new
        // state once the todo is stored.
        push();
        co_await toggleTodoStatus(qtext(*argument));
        co_return answered();
    }

    if (group == QLatin1String("dev")) {
        if (name != QLatin1String("fps"))
            co_return answered();
        if (!argument)
            co_return refused(QStringLiteral("dev/fps takes the frame rate"));
        // Text is kept as a string and other JSON goes through toVariant. The page gets its own
        // argument back with its type unchanged.
        _engine->setDevData(QStringLiteral("fps"), argument->is_string() ? QVariant(qtext(*argument))
                                                                          : FocusJson::toVariant(*argument));
        co_return answered(*argument);
    }

    if (group == QLatin1String("data")) {
        const bool known = name == QLatin1String("getAppData") || name == QLatin1String("setAppData") ||
                           name == QLatin1String("deleteAppData");
        // Tested before the argument and the group, so an unknown name answers null whatever else
        // is wrong with the call.
        if (!known)
            co_return answered();
        if (!argument)
            co_return refused(QStringLiteral("data/%1 takes an argument").arg(name));
        // The page has to be told at this point, because setAppData and deleteAppData simply
        // return when there is no group.
        if (!appGroup())
            co_return refused(QStringLiteral("the theme has no text app-data group"));
        if (name == QLatin1String("setAppData")) {
            // Only the first two elements are read. The value may have any JSON type since it is
            // stored as text: ["k", 5] stores "5".
            if (!argument->is_array() || argument->size() < 2 || !(*argument)[0].is_string())
                co_return refused(QStringLiteral("data/setAppData takes [key, value] with a text key"));
            co_await setAppData(qtext((*argument)[0]), valueText((*argument)[1]));
            co_return answered();
        }
        if (!argument->is_string())
            co_return refused(QStringLiteral("data/%1 takes a text key").arg(name));
        if (name == QLatin1String("getAppData")) {
            // The item is looked up here instead of through getAppData, which returns nothing both
            // for a missing item and for an unreadable value. The page must see these apart: the
            // first answers null, the second is refused.
            const QString prefix = QStringLiteral("<%1>[%2]").arg(*appGroup(), qtext(*argument));
            const auto item = co_await findAppData(*appGroup(), qtext(*argument));
            if (!item)
                co_return answered();
            // findAppData has checked that the data starts with the prefix, so cutting by length
            // leaves just the gzip text. For group "g" and key "k" the prefix is "<g>[k]", six
            // characters.
            const auto value = gzipDecoded(qtext((*item)["data"]).mid(prefix.size()));
            if (!value)
                co_return refused(QStringLiteral("the stored value cannot be read"));
            co_return answered(stdText(*value));
        }
        co_await deleteAppData(qtext(*argument));
        co_return answered();
    }

    // "tools"/"tts" and every call the table lacks: nothing to do.
    push();
    co_return answered();
}

std::optional<QString> ActionHandler::appGroup() const {
    const Json &info = _engine->infoMap();
    if (_engine->mayShareAppData() && info.is_object() && info.contains("appGroup")) {
        const Json &group = info["appGroup"];
        // A group that is present but not text gives none instead of falling back to the theme id,
        // so the app-data calls are then refused.
        if (!group.is_string())
            return std::nullopt;
        return qtext(group);
    }
    const QString id = _engine->themeIdText();
    if (id.isEmpty() && !_engine->themeId())
        return std::nullopt;
    return id;
}

QCoro::Task<std::optional<Json>> ActionHandler::findAppData(QString group, QString key) {
    // The store finds candidates by substring; only an item whose data is
    // exactly "<group>[key]" followed by gzip text belongs to this key, so a
    // crafted key cannot reach another group's values.
    const QString prefix = QStringLiteral("<%1>[%2]").arg(group, key);
    const QList<Json> candidates =
        co_await _engine->itemStore()->getByTypeWithDataContaining(QStringLiteral("appData"), prefix);
    for (const Json &item : candidates) {
        // Skipped first because qtext throws on a value that is not a string, and one odd row
        // would then fail the whole lookup.
        if (!item.contains("data") || !item["data"].is_string())
            continue;
        const QString data = qtext(item["data"]);
        // Both tests are needed. The substring search also finds the prefix in the middle of other
        // data, which startsWith rejects. Key "k]x" is stored as "<g>[k]x]" plus gzip text, which
        // does start with the prefix of key "k"; the rest then begins "x]", and the bracket is no
        // base64 character, so the item is passed over.
        if (data.startsWith(prefix) && isBase64Text(QStringView(data).mid(prefix.size())))
            co_return item;
    }
    co_return std::nullopt;
}

// No group, no item and a value that does not unpack all give none.
QCoro::Task<std::optional<QString>> ActionHandler::getAppData(QString key) {
    const auto group = appGroup();
    if (!group)
        co_return std::nullopt;
    const auto item = co_await findAppData(*group, key);
    if (!item)
        co_return std::nullopt;
    const QString prefix = QStringLiteral("<%1>[%2]").arg(*group, key);
    co_return gzipDecoded(qtext((*item)["data"]).mid(prefix.size()));
}

QCoro::Task<> ActionHandler::setAppData(QString key, QString value) {
    const auto group = appGroup();
    if (!group)
        co_return;
    // The two-argument form of arg fills both places in one pass, so a group that itself contains
    // "%2" is kept as it is and cannot swallow the key.
    const QString data = QStringLiteral("<%1>[%2]").arg(*group, key) + DatabaseHelper::gzipEncode(value);
    QPointer<ActionHandler> self(this);
    ThemeItemStore *store = _engine->itemStore();
    auto item = co_await findAppData(*group, key);
    // The handler is deleted along with its engine, and the store pointer came from that engine,
    // so nothing may be written once the handler is gone.
    if (!self)
        co_return;
    Json stored;
    // A found item keeps its uuid and its other fields, and only its data is replaced, so writing
    // a key again updates the same row. Otherwise a new row is made with a fresh uuid and the
    // current time of Clock.
    if (item) {
        stored = *item;
        stored["data"] = stdText(data);
    } else {
        stored = BoxData(QUuid::createUuid().toString(QUuid::WithoutBraces), boxDataTypeName(BoxDataType::appData),
                         Clock::instance()->nowMs(), data)
                     .toJson();
    }
    co_await store->set(stored);
}

QCoro::Task<> ActionHandler::deleteAppData(QString key) {
    const auto group = appGroup();
    if (!group)
        co_return;
    ThemeItemStore *store = _engine->itemStore();
    const auto item = co_await findAppData(*group, key);
    // Deleting a key that has no item does nothing and is not an error.
    if (item)
        co_await store->del(*item);
}

// The store is asked first, and the engine's list for today is searched only when the store has no
// such row. The order matters: a stored row must be flipped from its own status, while a row found
// only in the list always becomes done.
QCoro::Task<> ActionHandler::toggleTodoStatus(QString uuid) {
    QPointer<ActionHandler> self(this);
    ThemeItemStore *store = _engine->itemStore();
    // The lambda object lives in this coroutine's frame and each call is awaited in place, so its
    // captured store pointer can still be read after the inner coroutine resumes. The item is
    // taken by value so that the frame owns it.
    const auto setStatus = [store](Json item, bool done) -> QCoro::Task<> {
        // The item's data is JSON held inside a string, so it is parsed, changed and dumped back
        // to text. Text that is no JSON object leaves the item unstored.
        Json data = Json::parse(item.value("data", std::string()), nullptr, false);
        if (!data.is_object())
            co_return;
        TodoStatus::apply(data, done);
        item["data"] = data.dump();
        co_await store->set(item);
    };
    const auto stored = co_await store->get(uuid);
    // The fallback below reads the engine through this object, which may have been deleted while
    // the store was asked.
    if (!self)
        co_return;
    if (stored) {
        if (stored->value("type", std::string()) != "todo")
            co_return;
        const Json data = Json::parse(stored->value("data", std::string()), nullptr, false);
        const bool isDone = data.is_object() && data.contains("status") && data["status"] == "done";
        co_await setStatus(*stored, !isDone);
        co_return;
    }
    for (const Json &map : _engine->stateBuilder()->todayTodo) {
        if (map.is_object() && map.value("uuid", std::string()) == uuid.toStdString()) {
            if (map.value("type", std::string()) == "todo")
                co_await setStatus(map, true);
            // Leaving here is required after the await: the list belongs to the engine's state
            // builder and may have changed while the coroutine was suspended, so the loop must not
            // step on.
            co_return;
        }
    }
}

void ActionHandler::toggleFloating() {
    FocusAccess *focus = _engine->focusController();
    if (!focus)
        return;
    // The flag is stored as the text "true" or "false", not as a JSON boolean. A missing key reads
    // as null and so as not floating.
    const bool floating = focus->focusData().value(FocusStateKey::floatingWindow, Json()) == "true";
    focus->setFocusValue(FocusStateKey::floatingWindow, floating ? QStringLiteral("false") : QStringLiteral("true"));
    // Must follow the write, since it reads the flag back from the focus data.
    applyFloatingWindowConfig();
}

// Brings the window in line with the stored flag, not with a parameter. Without a focus controller
// the window is treated as not floating.
void ActionHandler::applyFloatingWindowConfig() {
    FocusAccess *focus = _engine->focusController();
    const bool floating = focus && focus->focusData().value(FocusStateKey::floatingWindow, Json()) == "true";
    if (WindowManagerService *window = PluginRegistry::instance()->find<WindowManagerService>()) {
        // The 192 by 144 window is used only when the setting is exactly "false"; any other value
        // selects the 150 by 40 one below, which has no shadow.
        if (floating &&
            Global::settingsStore()->get(QStringLiteral("useSmallerFocusFloatingWindow")) == QLatin1String("false")) {
            window->setAlwaysOnTop(true);
            window->setSize(QSizeF(192, 144), true);
            window->setHasShadow(true);
        } else if (floating) {
            window->setAlwaysOnTop(true);
            window->setSize(QSizeF(150, 40), true);
            window->setHasShadow(false);
        } else {
            window->setAlwaysOnTop(false);
            window->setSize(QSizeF(440, 600), false);
            // Comes after setSize because the centred position depends on the window's size.
            window->center();
            window->setHasShadow(true);
        }
        window->setTitleBarStyle(WindowManagerService::TitleBarStyle::hidden, false);
    }
    // Runs with or without a window service, and after the resizing when there is one.
    _engine->renderLayout();
}

void ActionHandler::startDragging() {
    if (WindowManagerService *window = PluginRegistry::instance()->find<WindowManagerService>())
        window->startDragging();
}

void ActionHandler::showLeftScreen() {
    // The target is one page width to the left: a page 400 wide scrolls to -400. Without a page
    // item the width counts as 0, which scrolls to the origin. showRightScreen does the same with
    // a positive sign.
    if (FocusPageInterface *page = _engine->focusPageState())
        page->overlayScreenScrollTo(-(page->pageItem() ? page->pageItem()->width() : 0.0), true);
}

void ActionHandler::showRightScreen() {
    if (FocusPageInterface *page = _engine->focusPageState())
        page->overlayScreenScrollTo(page->pageItem() ? page->pageItem()->width() : 0.0, true);
}

// Defines a handler method that calls the SceneActions method of the same name, so a name must
// exist on both classes. When the engine has no tools the call does nothing and is still answered
// as a success.
#define TARVO_FORWARD(name)                                                                                            \
    void ActionHandler::name() {                                                                                       \
        if (SceneActions *tools = _engine->sceneUniversalTools())                                                      \
            tools->name();                                                                                             \
    }
TARVO_FORWARD(exit)
TARVO_FORWARD(togglePause)
TARVO_FORWARD(toggleKeepScreenOn)
TARVO_FORWARD(toggleDND)
TARVO_FORWARD(toggleFullscreen)
TARVO_FORWARD(rotateScreen)
TARVO_FORWARD(minimizeFocus)
TARVO_FORWARD(continuePeriod)
TARVO_FORWARD(showWhiteNoiseDialog)
TARVO_FORWARD(showEventDialog)
TARVO_FORWARD(showInstantRecordDialog)
#undef TARVO_FORWARD

std::optional<QString> ActionHandler::chromiumVersionOf(const QString &userAgent) {
    // Compiled once and reused. The capture takes digits and dots and stops at anything else, so
    // "Chrome/1.2.3 Safari" gives "1.2.3".
    static const QRegularExpression pattern(QStringLiteral("Chrome\\/([0-9\\.]+)"));
    const QRegularExpressionMatch match = pattern.match(userAgent);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}
