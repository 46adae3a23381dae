#include "app_link_handler.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <optional>

#include "app_host.h"
#include "app_link_actions.h"
#include "app_links_service.h"
#include "global.h"
#include "localization/better_localization.h"
#include "my_home_page_state.h"
#include "page/home/home_log.h"
#include "plugin_registry.h"
#include "utils/ui_bridge.h"

namespace {

const QString kScheme = QStringLiteral("tarvo");

void toast(const char *chinese) { UiBridge::instance()->toast(i18n(QString::fromUtf8(chinese)), 2000); }

// Empty segments are skipped, so "/open_boxdata/" gives "open_boxdata"; a link without a path
// gives an empty string.
QString firstSegment(const QUrl &link) {
    const QStringList segments = link.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return segments.value(0);
}

// Whether the todo's "status" is "done"; none when its data is no JSON map.
std::optional<bool> todoIsDone(const AppLinkActions::Item &item) {
    // The false argument turns parse exceptions off: malformed text comes back as a discarded
    // value, tested next.
    const auto data = nlohmann::ordered_json::parse(item.data.toStdString(), nullptr, false);
    if (data.is_discarded() || !data.is_object())
        return std::nullopt;
    const auto status = data.find("status");
    return status != data.end() && status->is_string() && status->get<std::string>() == "done";
}

AppLinkHandler *&processHandler() {
    static AppLinkHandler *handler = nullptr;
    return handler;
}

} // namespace

AppLinkHandler::AppLinkHandler(AppLinkActions *actions, QObject *parent) : QObject(parent), _actions(actions) {}

// May be called again: the handler is reused and UniqueConnection keeps the signal from being
// delivered twice.
AppLinkHandler *AppLinkHandler::install() {
    if (!processHandler())
        processHandler() = new AppLinkHandler(AppLinkActions::app(), QCoreApplication::instance());
    AppLinkHandler *handler = processHandler();
    connect(Global::instance(), &Global::appLinkReceived, handler, &AppLinkHandler::receive, Qt::UniqueConnection);
    if (auto *links = PluginRegistry::instance()->find<AppLinksService>()) {
        links->registerScheme(kScheme, QCoreApplication::applicationFilePath());
        links->registerLauncher(QCoreApplication::applicationFilePath(),
                                QDir(AppHost::assetsDir()).filePath(QStringLiteral("image/logo/Logo-Round-256.png")));
        // The link the app was started with is taken once, so another install() does not replay
        // it. Without a links service the flag stays unset, and a later call can still take it.
        if (!handler->_initialTaken) {
            handler->_initialTaken = true;
            handler->receive(links->initialLink());
        }
    }
    return handler;
}

AppLinkHandler *AppLinkHandler::instance() { return processHandler(); }

// Accepts a whole command line and returns its first link, matching the scheme in any letter case.
// Whitespace ends a link, so a space inside one must be percent-encoded.
QString AppLinkHandler::linkIn(const QString &text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &argument : text.split(blanks, Qt::SkipEmptyParts))
        if (argument.startsWith(kScheme + QStringLiteral("://"), Qt::CaseInsensitive))
            return argument;
    return {};
}

QString AppLinkHandler::authorityOf(const QString &link) {
    const qsizetype start = link.indexOf(QStringLiteral("://"));
    if (start < 0)
        return {};
    QString rest = link.mid(start + 3);
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0)
        rest.truncate(end);
    return QUrl::fromPercentEncoding(rest.toUtf8());
}

void AppLinkHandler::receive(const QString &text) {
    const QString link = linkIn(text);
    if (link.isEmpty())
        return;
    if (!MyHomePageState::current() || !MyHomePageState::current()->started()) {
        _held << link;
        return;
    }
    // Links still held go first, so this newer one cannot overtake them.
    shellStarted();
    handle(link);
}

void AppLinkHandler::shellStarted() {
    // The list is emptied before any link is handled, so a nested call finds nothing to replay and
    // a link held meanwhile is kept for the next call.
    const QStringList held = std::exchange(_held, {});
    for (const QString &link : held)
        handle(link);
}

void AppLinkHandler::handle(const QString &text) {
    const QUrl link(text, QUrl::TolerantMode);
    if (!link.isValid() || !_actions)
        return;
    const QString authority = authorityOf(text);
    const QUrlQuery query(link);
    const QString segment = firstSegment(link);

    if (authority == QLatin1String("scene")) {
        if (segment != QLatin1String("join_focus_together"))
            return;
        // Checked before the code, so during a focus this message appears even when the link has
        // no code.
        if (_actions->isFocusing()) {
            toast("当前正在专注中...请在该专注结束后加入新的「一起专注」");
            return;
        }
        if (!query.hasQueryItem(QStringLiteral("secret_code"))) {
            toast("缺少参数：code");
            return;
        }
        // Full decoding hands over plain characters: "a%2Bb" arrives as "a+b".
        _actions->joinFocusTogether(query.queryItemValue(QStringLiteral("secret_code"), QUrl::FullyDecoded));
        return;
    }

    if (authority == QLatin1String("box")) {
        const bool open = segment == QLatin1String("open_boxdata");
        const bool toggle = segment == QLatin1String("toggle_todo");
        if (!open && !toggle)
            return;
        if (!query.hasQueryItem(QStringLiteral("uuid"))) {
            toast("缺少参数：uuid");
            return;
        }
        const std::optional<AppLinkActions::Item> item =
            _actions->findItem(query.queryItemValue(QStringLiteral("uuid"), QUrl::FullyDecoded));
        if (!item) {
            toast("未找到该数据");
            return;
        }
        if (open) {
            _actions->openItem(*item);
            return;
        }
        if (item->type != QLatin1String("todo")) {
            toast("该数据不是待办");
            return;
        }
        const std::optional<bool> done = todoIsDone(*item);
        if (!done) {
            qCWarning(lcHome, "app link: the todo %s has no readable data", qPrintable(item->uuid));
            return;
        }
        // The new value is the opposite of the status just read: "done" passes false, anything
        // else passes true.
        _actions->setTodoStatus(*item, !*done);
        return;
    }

    // Any other authority is an item's uuid.
    if (authority.isEmpty())
        return;
    // An unknown uuid is ignored without a toast here, unlike in the box branch.
    if (const std::optional<AppLinkActions::Item> item = _actions->findItem(authority))
        _actions->openItem(*item);
}
