#include "yjs_sync_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlEngine>
#include <QFutureWatcher>
#include <coroutine>
#include <nlohmann/json.hpp>
#include <utility>

#include "app_host.h"
#include "box_data_sync_store.h"
#include "global.h"
#include "page/me/account_manager.h"
#include "page/setting/sync_manager/sync_log.h"
#include "plugin_registry.h"
#include "utils/database_helper.h"
#include "utils/gzip_text.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/date_format.h"
#include "script_literal.h"
#include "sync_limits.h"
#include "sync_service_url.h"
#include "utils/clock.h"
#include "utils/web_runtime.h"
#include "utils/work_pool.h"

using Json = nlohmann::ordered_json;

namespace {

bool isNone(const QVariant &value) { return !value.isValid() || value.typeId() == QMetaType::Nullptr; }

bool isTrue(const QVariant &value) { return value.typeId() == QMetaType::Bool && value.toBool(); }

std::optional<QString> textOrNone(const QVariant &value) {
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

// A JSON object text as received from the page; none when it is not one.
std::optional<Json> parseObject(const QString &text) {
    Json json = Json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return json;
}

// Runs `job` on the app's work pool and resumes the awaiting coroutine
// on the owner's thread with its result. When the owner is destroyed first
// the coroutine stays suspended, as the page's script calls do. `job` must
// not throw.
template <typename T>
struct PoolAwaiter {
    QObject *owner;
    std::function<T()> job;
    QFuture<T> future;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        future = WorkPool::run(std::move(job));
        auto *watcher = new QFutureWatcher<T>(owner);
        QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, handle] {
            watcher->deleteLater();
            handle.resume();
        });
        watcher->setFuture(future);
    }
    T await_resume() { return future.result(); }
};

// Uploads of at least this many texts are encoded off the UI thread.
constexpr qsizetype kEncodeOffThreadFrom = 64;

// The page's batch answer to getMany: each value gzip-decoded; none when
// the answer is not an array of one value per key.
std::optional<YjsSyncManager::ReceivedMap> decodeMany(const QString &text, const QStringList &keys) {
    const Json json = Json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_array() || json.size() != size_t(keys.size()))
        return std::nullopt;
    YjsSyncManager::ReceivedMap values;
    values.reserve(keys.size());
    qint64 budget = SyncLimits::kMaxItemReadBytes;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const Json &value = json[size_t(i)];
        if (value.is_null()) {
            values.append({keys.at(i), std::nullopt});
            continue;
        }
        if (!value.is_string()) {
            qCWarning(lcSync, "sync bridge: skipped an item value that is not text");
            continue;
        }
        try {
            qint64 bytes = 0;
            values.append({keys.at(i), GzipText::decodeTextBounded(QString::fromStdString(value.get<std::string>()),
                                                                   std::min(SyncLimits::kMaxItemJsonBytes, budget),
                                                                   &bytes)});
            budget -= bytes;
        } catch (const GzipTooLarge &) {
            if (budget < SyncLimits::kMaxItemJsonBytes)
                qCWarning(lcSync, "sync bridge: skipped a received item: the items of one read pass %lld bytes",
                          static_cast<long long>(SyncLimits::kMaxItemReadBytes));
            else
                qCWarning(lcSync, "sync bridge: skipped a received item: it unpacks to more than %lld bytes",
                          static_cast<long long>(SyncLimits::kMaxItemJsonBytes));
        } catch (const std::exception &e) {
            qCWarning(lcSync, "sync bridge: skipped a received item: %s", e.what());
        }
    }
    return values;
}

// The whole item map of the document (its first load): key -> gzip text or
// none; none when the text is not a JSON object.
std::optional<YjsSyncManager::ReceivedMap> splitItemMap(const QString &text) {
    const std::optional<Json> json = parseObject(text);
    if (!json)
        return std::nullopt;
    YjsSyncManager::ReceivedMap values;
    values.reserve(qsizetype(json->size()));
    for (const auto &[key, value] : json->items()) {
        if (value.is_string())
            values.append({QString::fromStdString(key), QString::fromStdString(value.get<std::string>())});
        else if (value.is_null())
            values.append({QString::fromStdString(key), std::nullopt});
        else
            qCWarning(lcSync, "sync bridge: skipped an item value that is not text");
    }
    return values;
}

// The script that hands `values` (uuid -> JSON text) to the page, each text
// gzip-encoded; empty when encoding failed.
QString setManyScript(const QList<QPair<QString, QString>> &values) {
    QString script;
    try {
        script.reserve(values.size() * 400 + 64);
        script += QStringLiteral("window.syncInterface.boxDataMap.setMany({");
        bool first = true;
        for (const auto &[uuid, json] : values) {
            if (!first)
                script += QLatin1Char(',');
            first = false;
            script += ScriptLiteral::of(uuid);
            script += QLatin1Char(':');
            script += ScriptLiteral::of(DatabaseHelper::gzipEncode(json));
        }
        script += QStringLiteral("});");
    } catch (const std::exception &e) {
        qCWarning(lcSync, "sync bridge: encoding items for the sync page failed: %s", e.what());
        script.clear();
    }
    return script;
}

} // namespace

// Waits until the manager's turn counter reaches a ticket; resumed from the
// event loop (never, once the manager is gone).
struct YjsSyncManager::TurnAwaiter {
    YjsSyncManager *manager;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { manager->_turnWaiters.append(handle); }
    void await_resume() const noexcept {}
};

// One script evaluation in flight: the page's callback (or dispose) finishes
// it and resumes the coroutine that waits for it.
struct YjsSyncManager::PendingScript {
    QVariant result;
    bool done = false;
    std::coroutine_handle<> waiter;

    void finish(const QVariant &value) {
        if (done)
            return;
        done = true;
        result = value;
        if (auto handle = std::exchange(waiter, {}))
            handle.resume();
    }
    // Marks it finished with none and hands back the waiting coroutine, to
    // be resumed later by the caller (or never, when its owner is gone).
    std::coroutine_handle<> detach() {
        done = true;
        result = QVariant();
        return std::exchange(waiter, {});
    }
};

namespace {
struct ScriptAwaiter {
    std::shared_ptr<YjsSyncManager::PendingScript> pending;
    bool await_ready() const noexcept { return pending->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { pending->waiter = handle; }
    QVariant await_resume() const { return pending->result; }
};
} // namespace

YjsSyncManager::YjsSyncManager(QObject *parent)
    : QObject(parent), _statusValues(new ObservableMap(this)), _boxDataSynced(new ObservableMap(this)),
      _checkState(new ObservableMap(this)) {
    QVariantMap checks;
    for (const char *key : {"webview", "webviewJS", "webviewContent", "yjsLib", "yjsInstance", "yjsConnection"})
        checks.insert(QString::fromLatin1(key), QVariant());
    _checkState->assign(checks);
}

YjsSyncManager::~YjsSyncManager() {
    // Coroutines still waiting on the page are left suspended: resuming them
    // would touch this object after its end.
    for (const auto &pending : std::exchange(_pendingScripts, {}))
        pending->detach();
    _messages.clear();
    delete std::exchange(_page, nullptr);
    delete std::exchange(_profile, nullptr);
}

YjsSyncManager *YjsSyncManager::instance() {
    static YjsSyncManager *manager = [] {
        auto *created = new YjsSyncManager(nullptr);
        static BoxDataSyncStore store;
        created->setItemStore(&store);
        created->setAccountSource([]() -> std::optional<Account> {
            const User *user = Global::instance()->accountManager()->user();
            if (!user)
                return std::nullopt;
            return Account{user->basicInfo().id, user->token()};
        });
        created->setDeviceIdSource([]() -> QCoro::Task<QString> {
            const DeviceInfo info = co_await Global::getDeviceInfo();
            co_return info.deviceId;
        });
        return created;
    }();
    return manager;
}

YjsSyncManager *YjsSyncManager::create(QQmlEngine *, QJSEngine *) {
    YjsSyncManager *manager = instance();
    QJSEngine::setObjectOwnership(manager, QJSEngine::CppOwnership);
    return manager;
}

bool YjsSyncManager::webEngineUsable() {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // The web engine cannot start without its helper program; the host's
    // web-view plug-in reports whether it is there.
    if (const PlatformService *webView = PluginRegistry::instance()->service(QStringLiteral("web_view")))
        return webView->available();
    const QString helper = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    return QFileInfo::exists(helper.isEmpty() ? QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
                                                    QStringLiteral("/QtWebEngineProcess")
                                              : helper);
}

QString YjsSyncManager::pageTitle(const QDateTime &time) {
    return DateFormat::format(time, i18n(QStringLiteral("Y年n月j日 H:i")));
}

QUrl YjsSyncManager::pageUrl() const {
    const QString folder =
        _pageFolder.isEmpty() ? QDir(AppHost::assetsDir()).filePath(QStringLiteral("html/yjs")) : _pageFolder;
    return QUrl::fromLocalFile(QDir(folder).absoluteFilePath(QStringLiteral("index.html")));
}

QCoro::Task<bool> YjsSyncManager::init() {
    if (_page)
        dispose();
    if (!webEngineUsable()) {
        qCWarning(lcSync, "sync bridge: no web engine can run in this process; not started");
        co_return false;
    }
    // The web engine is loaded here, when the sync page is first needed.
    WebRuntime *web = WebRuntime::instance();
    if (!web) {
        qCWarning(lcSync, "sync bridge: the web engine cannot be loaded; not started");
        co_return false;
    }
    // An off-the-record profile of its own: the sync page keeps nothing on
    // disk and shares nothing with theme pages.
    if (!_profile)
        _profile = web->createSyncProfile(this);
    WebSyncPage *page = web->createSyncPage(_profile, pageUrl(), this);
    if (!page) {
        qCWarning(lcSync, "sync bridge: the web engine made no sync page; not started");
        co_return false;
    }
    const quint64 generation = ++_generation;
    _firstLoadMerged = false;
    _page = page;
    connect(_page, &WebSyncPage::messageReceived, this, [this, generation](const QString &message) {
        if (generation == _generation)
            onMessage(message);
    });
    connect(_page, &WebSyncPage::loadFinished, this, [this, generation](bool ok) {
        if (generation == _generation)
            onLoadFinished(ok);
    });
    Clock::singleShot(kPageDelayMs, _page, [page = _page] { page->load(); });
    Q_EMIT runningChanged();
    co_return true;
}

void YjsSyncManager::onLoadFinished(bool ok) {
    // A loaded page starts from an empty document: it is merged again.
    _firstLoadMerged = false;
    Q_EMIT pageLoaded(ok);
    const quint64 generation = _generation;
    Clock::singleShot(kPageDelayMs, _page, [this, generation] { initialisePage(generation); });
}

QCoro::Task<> YjsSyncManager::initialisePage(quint64 generation) {
    try {
        const std::optional<Account> account = _accountSource ? _accountSource() : std::nullopt;
        if (!account) {
            qCWarning(lcSync, "sync bridge: nobody is signed in; the sync page stays uninitialised");
            Q_EMIT pageInitialised(false);
            co_return;
        }
        QString deviceId;
        if (_deviceIdSource)
            deviceId = co_await _deviceIdSource();
        if (generation != _generation)
            co_return;
        const QString url = SyncServiceUrl::current();
        if (url.isEmpty()) {
            qCWarning(lcSync, "sync bridge: no usable sync service address; the sync page stays uninitialised");
            Q_EMIT pageInitialised(false);
            co_return;
        }
        const Json options{{"token", account->token.toStdString()},
                           {"deviceUuid", deviceId.toStdString()},
                           {"document", QString::number(account->userId).toStdString()},
                           {"url", url.toStdString()}};
        const QVariant result =
            co_await evaluate(QStringLiteral("window.syncInterface.init(%1);").arg(ScriptLiteral::of(options)));
        if (generation != _generation)
            co_return;
        const QString title = pageTitle(Clock::instance()->now());
        co_await evaluate(QStringLiteral("document.title = %1;").arg(ScriptLiteral::of(title)));
        if (generation != _generation)
            co_return;
        Q_EMIT pageInitialised(isTrue(result));
    } catch (const std::exception &e) {
        qCWarning(lcSync, "sync bridge: initialising the sync page failed: %s", e.what());
        Q_EMIT pageInitialised(false);
    }
}

QCoro::Task<QVariant> YjsSyncManager::evaluate(const QString &script) {
    if (!_page)
        co_return QVariant();
    // Named, not a temporary inside the co_await expression (see below).
    std::optional<QString> text(script);
    QVariant result = co_await evaluateInTurn(takeTicket(), std::move(text));
    co_return result;
}

void YjsSyncManager::advanceTurn() {
    ++_turn;
    for (std::coroutine_handle<> waiter : std::exchange(_turnWaiters, {}))
        QMetaObject::invokeMethod(this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<QVariant> YjsSyncManager::evaluateInTurn(quint64 ticket, std::optional<QString> script) {
    while (_turn != ticket)
        co_await TurnAwaiter{this};
    if (!_page || !script) {
        advanceTurn();
        co_return QVariant();
    }
    auto pending = std::make_shared<PendingScript>();
    _pendingScripts.append(pending);
    std::weak_ptr<PendingScript> weak = pending;
    // The waiting coroutine resumes from the event loop, not inside the web
    // engine's callback: a script started from within that callback waits
    // for the engine's next round, which made each call in a loop slow.
    _page->runJavaScript(*script, [weak](const QVariant &result) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, result] {
                if (auto alive = weak.lock())
                    alive->finish(result);
            },
            Qt::QueuedConnection);
    });
    advanceTurn();
    QVariant result = co_await ScriptAwaiter{pending};
    _pendingScripts.removeOne(pending);
    co_return result;
}

QCoro::Task<> YjsSyncManager::syncSetMany(ItemMap items) {
    if (!_page || items.isEmpty())
        co_return;
    // The scripts' order is taken now; the texts may be encoded off the UI
    // thread, and the page gets this batch after every earlier script.
    const quint64 ticket = takeTicket();
    // One value per uuid, a later text replacing an earlier one in place.
    QHash<QString, qsizetype> position;
    QList<QPair<QString, QString>> values; // uuid -> JSON text
    for (const auto &[uuid, json] : std::as_const(items)) {
        _sentCache.insert(uuid, json);
        auto it = position.constFind(uuid);
        if (it == position.constEnd()) {
            position.insert(uuid, values.size());
            values.append({uuid, json});
        } else {
            values[*it].second = json;
        }
    }
    QString script;
    if (values.size() < kEncodeOffThreadFrom)
        script = setManyScript(values);
    else {
        // A named awaiter: a temporary one with a lambda inside the co_await
        // expression is destroyed twice by this compiler.
        PoolAwaiter<QString> encoding{this, [values] { return setManyScript(values); }, {}};
        script = co_await encoding;
    }
    // An empty script: encoding failed, nothing goes to the page.
    std::optional<QString> toRun;
    if (!script.isEmpty())
        toRun = std::move(script);
    const QVariant result = co_await evaluateInTurn(ticket, std::move(toRun));
    if (!isTrue(result)) {
        // The page did not take them, so no echo will come: forget them.
        for (const auto &[uuid, json] : std::as_const(values)) {
            auto it = _sentCache.find(uuid);
            if (it != _sentCache.end() && *it == json)
                _sentCache.erase(it);
        }
    }
}

QCoro::Task<std::optional<QString>> YjsSyncManager::syncGet(const QString &key) {
    if (!_page)
        co_return std::nullopt;
    const QVariant result =
        co_await evaluate(QStringLiteral("window.syncInterface.boxDataMap.get(%1);").arg(ScriptLiteral::of(key)));
    const std::optional<QString> text = textOrNone(result);
    if (!text)
        co_return std::nullopt;
    co_return GzipText::decodeTextBounded(*text, SyncLimits::kMaxItemJsonBytes);
}

QCoro::Task<std::optional<QString>> YjsSyncManager::syncToJson(SyncTable table) {
    if (!_page)
        co_return std::nullopt;
    const QVariant result =
        co_await evaluate(QStringLiteral("window.syncInterface.%1.toJson();").arg(syncTableName(table)));
    co_return textOrNone(result);
}

QCoro::Task<> YjsSyncManager::syncDelete() {
    if (!_page)
        co_return;
    co_await evaluate(QStringLiteral("window.syncInterface.statusMap.delete(%1);")
                          .arg(ScriptLiteral::of(QString::fromLatin1(kFocusStatusKey))));
}

QCoro::Task<> YjsSyncManager::syncClear() {
    if (!_page)
        co_return;
    co_await evaluate(QStringLiteral("window.syncInterface.boxDataMap.clear();"));
}

QCoro::Task<> YjsSyncManager::reload() {
    if (!_page)
        co_return;
    _page->load();
}

QCoro::Task<bool> YjsSyncManager::check() {
    _checkState->set(QStringLiteral("webview"), _page != nullptr);
    if (!_page) {
        qCWarning(lcSync, "sync bridge: check without a sync page");
        co_return false;
    }
    const quint64 generation = _generation;
    const QVariant sum = co_await evaluate(QStringLiteral("1+1"));
    _checkState->set(QStringLiteral("webviewJS"), !isNone(sum));
    const std::pair<const char *, const char *> steps[] = {
        {"webviewContent", "window.syncInterface != null"},
        {"yjsLib", "window.Y != null"},
        {"yjsInstance", "window.getProvider() != null"},
        {"yjsConnection", "window.syncInterface.isConnected()"},
    };
    for (const auto &[key, script] : steps) {
        if (generation != _generation)
            co_return false;
        const QVariant result = co_await evaluate(QString::fromLatin1(script));
        _checkState->set(QString::fromLatin1(key),
                         result.typeId() == QMetaType::Bool ? QVariant(result.toBool()) : QVariant());
    }
    co_return true;
}

void YjsSyncManager::dispose() {
    if (!_page)
        return;
    ++_generation;
    _messages.clear();
    _firstLoadMerged = false;
    _importPending = false;
    WebSyncPage *page = std::exchange(_page, nullptr);
    page->disconnect(this);
    // Waiting calls end with none, after this call has returned.
    QList<std::coroutine_handle<>> waiting;
    for (const auto &pending : std::exchange(_pendingScripts, {}))
        if (auto handle = pending->detach())
            waiting.append(handle);
    page->deleteLater();
    if (!waiting.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [waiting] {
                for (auto handle : waiting)
                    handle.resume();
            },
            Qt::QueuedConnection);
    Q_EMIT runningChanged();
}

void YjsSyncManager::syncImportAllBoxData() {
    if (!_page || !_store)
        return;
    // Every local item goes up only once the document's own items are merged
    // here: sent earlier, an older local copy would replace a newer one that
    // another device already put in the document.
    if (!_firstLoadMerged) {
        _importPending = true;
        return;
    }
    _importPending = false;
    importAll();
}

QCoro::Task<> YjsSyncManager::importAll() {
    QPointer<YjsSyncManager> self(this);
    ItemMap all;
    try {
        all = co_await _store->everything();
    } catch (const std::exception &e) {
        qCWarning(lcSync, "sync bridge: reading every item failed: %s", e.what());
        co_return;
    }
    if (!self)
        co_return;
    co_await syncSetMany(std::move(all));
}

void YjsSyncManager::startInit() { init(); }
void YjsSyncManager::startCheck() { check(); }
void YjsSyncManager::startReload() { reload(); }
void YjsSyncManager::startClear() { syncClear(); }

void YjsSyncManager::onMessage(const QString &messageJson) {
    const std::optional<Json> json = parseObject(messageJson);
    if (!json)
        return;
    const auto type = json->find("type");
    if (type == json->end() || !type->is_string() || type->get<std::string>() != "syncUpdate")
        return;
    const auto table = json->find("table");
    if (table == json->end() || !table->is_string())
        return;
    Message message;
    if (table->get<std::string>() == "boxDataMap")
        message.table = SyncTable::boxDataMap;
    else if (table->get<std::string>() == "statusMap")
        message.table = SyncTable::statusMap;
    else
        return;
    const auto isFirst = json->find("isFirst");
    message.isFirst = isFirst != json->end() && isFirst->is_boolean() && isFirst->get<bool>();
    const auto transaction = json->find("transaction");
    if (transaction != json->end() && transaction->is_array())
        for (const auto &key : *transaction)
            if (key.is_string())
                message.transaction.append(QString::fromStdString(key.get<std::string>()));
    _messages.enqueue(std::move(message));
    processMessages();
}

QCoro::Task<> YjsSyncManager::processMessages() {
    if (_processing)
        co_return;
    _processing = true;
    while (!_messages.isEmpty()) {
        const Message message = _messages.dequeue();
        try {
            co_await handle(message);
        } catch (const std::exception &e) {
            qCWarning(lcSync, "sync bridge: handling a sync update failed: %s", e.what());
        }
        Q_EMIT updateHandled(syncTableName(message.table), message.isFirst);
    }
    _processing = false;
}

QCoro::Task<> YjsSyncManager::handle(Message message) {
    const quint64 generation = _generation;
    if (message.table == SyncTable::statusMap) {
        const std::optional<QString> text = co_await syncToJson(SyncTable::statusMap);
        if (!text || generation != _generation)
            co_return;
        // Read here on the UI thread, so held to a size no real table nears.
        if (text->size() > SyncLimits::kMaxStatusTableTextChars) {
            qCWarning(lcSync, "sync bridge: the status map is larger than %lld characters; left as it was",
                      static_cast<long long>(SyncLimits::kMaxStatusTableTextChars));
            co_return;
        }
        const std::optional<Json> json = parseObject(*text);
        if (!json) {
            qCWarning(lcSync, "sync bridge: the status map is not a JSON object");
            co_return;
        }
        QVariantMap values;
        qint64 budget = SyncLimits::kMaxStatusTableBytes;
        for (const auto &[key, value] : json->items()) {
            const QString name = QString::fromStdString(key);
            if (value.is_null()) {
                values.insert(name, QVariant());
                continue;
            }
            if (!value.is_string()) {
                qCWarning(lcSync, "sync bridge: skipped a status value that is not text");
                continue;
            }
            try {
                qint64 bytes = 0;
                values.insert(name, GzipText::decodeTextBounded(QString::fromStdString(value.get<std::string>()),
                                                               std::min(SyncLimits::kMaxStatusValueBytes, budget),
                                                               &bytes));
                budget -= bytes;
            } catch (const GzipTooLarge &) {
                if (budget < SyncLimits::kMaxStatusValueBytes)
                    qCWarning(lcSync, "sync bridge: skipped a status value: the status values pass %lld bytes",
                              static_cast<long long>(SyncLimits::kMaxStatusTableBytes));
                else
                    qCWarning(lcSync, "sync bridge: skipped a status value: it unpacks to more than %lld bytes",
                              static_cast<long long>(SyncLimits::kMaxStatusValueBytes));
            } catch (const std::exception &e) {
                qCWarning(lcSync, "sync bridge: skipped a status value: %s", e.what());
            }
        }
        _statusValues->assign(values);
        co_return;
    }

    if (message.isFirst) {
        const std::optional<QString> text = co_await syncToJson(SyncTable::boxDataMap);
        if (!text || generation != _generation)
            co_return;
        // The whole document: parsed off the UI thread.
        PoolAwaiter<std::optional<ReceivedMap>> splitting{this, [document = *text] { return splitItemMap(document); }, {}};
        std::optional<ReceivedMap> values = co_await splitting;
        if (generation != _generation)
            co_return;
        if (!values) {
            qCWarning(lcSync, "sync bridge: the item map is not a JSON object");
            co_return;
        }
        co_await saveToLocal(std::move(*values), true);
        if (generation != _generation)
            co_return;
        _firstLoadMerged = true;
        if (_importPending)
            syncImportAllBoxData();
        co_return;
    }

    ReceivedMap values;
    values.reserve(message.transaction.size());
    for (qsizetype start = 0; start < message.transaction.size(); start += kReadChunk) {
        const QStringList keys = message.transaction.mid(start, kReadChunk);
        std::optional<ReceivedMap> chunk = co_await readMany(keys);
        if (generation != _generation)
            co_return;
        if (!chunk) {
            // The batch read failed: read key by key instead.
            chunk.emplace();
            for (const QString &key : keys) {
                try {
                    chunk->append({key, co_await syncGet(key)});
                } catch (const std::exception &e) {
                    qCWarning(lcSync, "sync bridge: skipped a received item: %s", e.what());
                }
                if (generation != _generation)
                    co_return;
            }
        }
        values.append(*chunk);
    }
    co_await saveToLocal(std::move(values), false);
}

QCoro::Task<std::optional<YjsSyncManager::ReceivedMap>> YjsSyncManager::readMany(QStringList keys) {
    Json list = Json::array();
    for (const QString &key : std::as_const(keys))
        list.push_back(key.toStdString());
    const QVariant result = co_await evaluate(
        QStringLiteral("window.syncInterface.boxDataMap.getMany(%1);").arg(ScriptLiteral::of(list)));
    const std::optional<QString> text = textOrNone(result);
    if (!text)
        co_return std::nullopt;
    // Parsing and gzip-decoding the values run off the UI thread.
    PoolAwaiter<std::optional<ReceivedMap>> decoding{this, [answer = *text, keys] { return decodeMany(answer, keys); }, {}};
    std::optional<ReceivedMap> values = co_await decoding;
    co_return values;
}

QCoro::Task<> YjsSyncManager::saveToLocal(ReceivedMap values, bool needGzipDecode) {
    QStringList texts;
    texts.reserve(values.size());
    for (const auto &[key, value] : std::as_const(values)) {
        // Echo of what this device handed over: skip it and consume the entry.
        auto cached = _sentCache.find(key);
        const std::optional<QString> sent =
            cached == _sentCache.end() ? std::nullopt : std::optional<QString>(*cached);
        if (value == sent || (!value && sent && sent->isEmpty())) {
            if (cached != _sentCache.end())
                _sentCache.erase(cached);
            continue;
        }
        if (!value)
            continue;
        if (!_store) {
            qCWarning(lcSync, "sync bridge: no item store; a received item was dropped");
            continue;
        }
        texts.append(*value);
    }
    if (texts.isEmpty())
        co_return;
    // Decoding, the newer-edit check against the stored items and the write
    // are the store's (the app's store does them on its worker thread). The
    // newer edit wins, on the full load and on every later change: a newer
    // local item stays and goes back to the document.
    SyncItemStore::Merged merged;
    try {
        merged = co_await _store->mergeReceived(std::move(texts), needGzipDecode);
    } catch (const std::exception &e) {
        qCWarning(lcSync, "sync bridge: storing received items failed: %s", e.what());
        co_return;
    }
    for (const QString &reason : std::as_const(merged.skipped))
        qCWarning(lcSync, "sync bridge: skipped a received item that is not valid: %s", qPrintable(reason));
    if (merged.storeError) {
        try {
            std::rethrow_exception(merged.storeError);
        } catch (const std::exception &e) {
            qCWarning(lcSync, "sync bridge: storing received items failed: %s", e.what());
        } catch (...) {
            qCWarning(lcSync, "sync bridge: storing received items failed");
        }
    } else if (merged.stored > 0) {
        Q_EMIT itemsStored(merged.stored);
    }
    if (!merged.sendBack.isEmpty())
        co_await syncSetMany(std::move(merged.sendBack));
}
