#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "sync_item_store.h"
#include "sync_types.h"
#include "utils/observable_map.h"

class WebSyncPage;

// The one bridge between the item store and the cloud sync document. A
// hidden web page runs the sync page (assets/html/yjs/index.html), which
// keeps the shared document in step with the sync service. Every local item
// change is handed to it before it is stored; every change the page reports
// is decoded and stored locally without being sent back. While no sync page
// runs, every call does nothing.
class YjsSyncManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ObservableMap *statusValues READ statusValues CONSTANT)
    Q_PROPERTY(ObservableMap *boxDataSynced READ boxDataSynced CONSTANT)
    Q_PROPERTY(ObservableMap *checkState READ checkState CONSTANT)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
public:
    // uuid -> the item's JSON text, in the caller's order.
    using ItemMap = QList<QPair<QString, QString>>;
    // uuid -> received value (none when the document has no text for it).
    using ReceivedMap = QList<QPair<QString, std::optional<QString>>>;

    // The signed-in account the page authenticates with.
    struct Account {
        qint64 userId = 0;
        QString token;
    };
    using AccountSource = std::function<std::optional<Account>()>;
    using DeviceIdSource = std::function<QCoro::Task<QString>()>;

    static constexpr const char *kFocusStatusKey = "current_focus_status";
    // Delay from page creation to loading the page, and from each finished
    // load to initialising the page.
    static constexpr qint64 kPageDelayMs = 1000;

    static YjsSyncManager *instance();
    static YjsSyncManager *create(class QQmlEngine *, class QJSEngine *);

    // No default: QML must take the process instance through create().
    explicit YjsSyncManager(QObject *parent);
    ~YjsSyncManager() override;

    // Whether a web engine can run here at all (a GUI application exists).
    static bool webEngineUsable();
    // The page title: the local time by the pattern "Y年n月j日 H:i" as
    // looked up for the current language.
    static QString pageTitle(const QDateTime &time);

    // Who is signed in (none while nobody is) and this machine's device id;
    // read each time the page is initialised.
    void setAccountSource(AccountSource source) { _accountSource = std::move(source); }
    void setDeviceIdSource(DeviceIdSource source) { _deviceIdSource = std::move(source); }
    // The local item store received items go to. Not owned; nullptr drops
    // received items.
    void setItemStore(SyncItemStore *store) { _store = store; }
    SyncItemStore *itemStore() const { return _store; }
    // Folder of the sync page; the app's assets folder by default.
    void setPageFolder(const QString &folder) { _pageFolder = folder; }
    QUrl pageUrl() const;

    bool isRunning() const { return _page != nullptr; }
    ObservableMap *statusValues() const { return _statusValues; }
    ObservableMap *boxDataSynced() const { return _boxDataSynced; }
    ObservableMap *checkState() const { return _checkState; }
    // What this device last handed to the page per uuid (echo suppression).
    const QHash<QString, QString> &sentCache() const { return _sentCache; }

    // (Re)starts the bridge: a new hidden page that loads the sync page 1 s
    // later and initialises it 1 s after each finished load. False when no
    // web engine can run here.
    QCoro::Task<bool> init();
    // Hands items to the sync page (no-op while none runs). The JSON texts
    // are remembered so that their echo is not stored again.
    QCoro::Task<> syncSetMany(ItemMap items);
    // One item's JSON text from the document; none without a page or value.
    QCoro::Task<std::optional<QString>> syncGet(const QString &key);
    // A whole map of the document as JSON text; none without a page.
    QCoro::Task<std::optional<QString>> syncToJson(SyncTable table);
    // Stores received items (see the handler); values are gzip text when
    // needGzipDecode is true. Per key the newer change time wins: a received
    // item older than the local one is not stored, and the local one is
    // sent back to the document instead.
    QCoro::Task<> saveToLocal(ReceivedMap values, bool needGzipDecode = true);
    // Removes this device's focus status from the shared status map.
    QCoro::Task<> syncDelete();
    // Empties the document's item map.
    QCoro::Task<> syncClear();
    // Fills checkState; false when no page runs.
    QCoro::Task<bool> check();
    // Loads the sync page again (it is initialised again after the load).
    QCoro::Task<> reload();
    // Stops the page; every call does nothing until the next init.
    void dispose();
    // Hands every stored item, soft-deleted ones included, to the page; not
    // before the page's first full load was merged here (called earlier, it
    // runs right after that merge).
    // The items are read off the UI thread; the call returns at once.
    void syncImportAllBoxData();
    // Whether the current page's whole document has been merged locally.
    bool isFirstLoadMerged() const { return _firstLoadMerged; }

    // For the diagnostics sheet, which cannot await.
    Q_INVOKABLE void startInit();
    Q_INVOKABLE void startCheck();
    Q_INVOKABLE void startReload();
    Q_INVOKABLE void startClear();
    Q_INVOKABLE void stop() { dispose(); }

    // Evaluates a script in the page; none without a page or on failure.
    QCoro::Task<QVariant> evaluate(const QString &script);

    struct PendingScript;
    struct TurnAwaiter;

Q_SIGNALS:
    void runningChanged();
    // A page load ended (ok false when it failed).
    void pageLoaded(bool ok);
    // The page was given the account and service address (ok false when
    // nobody is signed in or the page refused).
    void pageInitialised(bool ok);
    // One "syncUpdate" message was fully handled.
    void updateHandled(const QString &table, bool isFirst);
    // Received items were stored (count of stored items).
    void itemsStored(int count);

private:
    friend class TestYjsSyncManager;

    struct Message {
        SyncTable table;
        bool isFirst = false;
        QStringList transaction;
    };
    void onMessage(const QString &messageJson);
    QCoro::Task<> processMessages();
    QCoro::Task<> importAll();
    QCoro::Task<> handle(Message message);
    QCoro::Task<> initialisePage(quint64 generation);
    // Decoded values of many keys in one page call; none when the call fails.
    QCoro::Task<std::optional<ReceivedMap>> readMany(QStringList keys);
    // Scripts reach the page in the order evaluate() (or syncSetMany) was
    // called, also when an upload's texts are still being encoded off the
    // UI thread: each call takes a ticket and runs its script in its turn.
    quint64 takeTicket() { return _nextTicket++; }
    // No script (none): the turn passes with nothing run.
    QCoro::Task<QVariant> evaluateInTurn(quint64 ticket, std::optional<QString> script);
    void advanceTurn();
    // Keys read per page call when a change names many of them.
    static constexpr qsizetype kReadChunk = 500;
    void onLoadFinished(bool ok);
    void resolvePending();

    QObject *_profile = nullptr;  // the sync page's web profile (web library)
    WebSyncPage *_page = nullptr;
    quint64 _generation = 0;
    QList<std::shared_ptr<PendingScript>> _pendingScripts;
    quint64 _nextTicket = 0;
    quint64 _turn = 0;
    QList<std::coroutine_handle<>> _turnWaiters;

    ObservableMap *_statusValues;
    ObservableMap *_boxDataSynced;
    ObservableMap *_checkState;
    QHash<QString, QString> _sentCache;

    QQueue<Message> _messages;
    bool _processing = false;
    bool _firstLoadMerged = false;
    bool _importPending = false;

    AccountSource _accountSource;
    DeviceIdSource _deviceIdSource;
    SyncItemStore *_store = nullptr;
    QString _pageFolder;
};
