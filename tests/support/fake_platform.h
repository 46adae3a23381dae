/*
 * Lets a test stand between the app and the desktop. Calls from the app end up in public lists and
 * counters, while helpers such as click(), press(), deliver() and report() emit the service
 * signals the app listens to. FakePlatform ties the fakes together: it fills the shared
 * PluginRegistry and keeps typed pointers, so the test reaches the same objects the app looks up.
 * It has to exist before code under test fetches a service from the registry.
 */
#pragma once

#include <QKeyCombination>
#include <QList>
#include <QStringList>
#include <QUrl>

#include "app_links_service.h"
#include "connectivity_service.h"
#include "hot_key_service.h"
#include "notification_service.h"
#include "plugin_registry.h"
#include "system_tray_service.h"
#include "url_launcher_service.h"
#include "web_view_service.h"
#include "window_manager_service.h"

// Fakes of the platform services for tests: each is available, records what
// the app asked of it and lets the test play the desktop's part.

class FakeWindowManager : public WindowManagerService {
    Q_OBJECT
public:
    FakeWindowManager() { setAvailable(true); }
    void show(bool activate = true) override {
        WindowManagerService::show(activate);
        // Recorded after the base call, so a slot that runs inside that call still sees the list
        // without this entry.
        shows << activate;
    }
    void hide() override {
        WindowManagerService::hide();
        ++hideCount;
    }
    void setSize(const QSizeF &size, bool animate = false) override {
        WindowManagerService::setSize(size, animate);
        sizes << size;
    }
    void close() override {
        // Counted before the base call, so whatever runs inside it already sees the new count.
        ++closeCount;
        WindowManagerService::close();
    }
    // Records instead of ending the test's event loop.
    void destroy() override {
        ++destroyCount;
        // A snapshot taken at the call, since the prevent-close setting may change afterwards.
        preventCloseAtDestroy = isPreventClose();
    }
    // The desktop's close button.
    void userCloses() { close(); }

    QList<bool> shows;
    QList<QSizeF> sizes;
    int hideCount = 0;
    int closeCount = 0;
    int destroyCount = 0;
    // Starts true, so a test expecting false fails when destroy() was not called at all.
    bool preventCloseAtDestroy = true;
};

class FakeSystemTray : public SystemTrayService {
    Q_OBJECT
public:
    FakeSystemTray() { setAvailable(true); }
    // A desktop without a tray host.
    void setHostPresent(bool present) { setAvailable(present); }
    void popUpContextMenu() override { ++popUpCount; }
    void click() { Q_EMIT trayEvent(QStringLiteral("click")); }
    void rightClick() { Q_EMIT trayEvent(QStringLiteral("right-click")); }
    // Chooses the menu entry with this label; false when there is none.
    bool choose(const QString &label) {
        // Separators are skipped even if their label matches, and of several entries with the same
        // label the first wins. Returning right after the signal matters because a slot may
        // replace the menu while the loop is still on it.
        for (const MenuEntry &entry : contextMenu())
            if (!entry.separator && entry.label == label) {
                Q_EMIT menuItemClicked(entry.key);
                return true;
            }
        return false;
    }
    // The menu as the user sees it: labels, "-" for separators.
    QStringList menuLabels() const {
        // An entry "Open", a separator and an entry "Quit" give "Open", "-", "Quit".
        QStringList labels;
        for (const MenuEntry &entry : contextMenu())
            labels << (entry.separator ? QStringLiteral("-") : entry.label);
        return labels;
    }
    int popUpCount = 0;
};

class FakeHotKeys : public HotKeyService {
    Q_OBJECT
public:
    FakeHotKeys() { setAvailable(true); }
    void unregisterAll() override {
        HotKeyService::unregisterAll();
        ++unregisterAllCount;
    }
    // The user presses `keys` while the window has the keyboard.
    void press(QKeyCombination keys) {
        // One signal goes out per identifier bound to the combination, and none when nothing is
        // bound to it.
        for (const QString &id : identifiersFor(keys))
            Q_EMIT pressed(id);
    }
    int unregisterAllCount = 0;
};

class FakeUrlLauncher : public UrlLauncherService {
    Q_OBJECT
public:
    FakeUrlLauncher() { setAvailable(true); }
    bool openUrl(const QUrl &url) override {
        opened << url;
        // Reports success whatever the URL is, so a caller's failure path does not run with this
        // fake.
        return true;
    }
    QList<QUrl> opened;
};

class FakeNotifications : public NotificationService {
    Q_OBJECT
public:
    // One request to show or schedule a notification. Both kinds share one list, in the order the
    // app made them.
    struct Shown {
        int id;
        QString title;
        QString body;
        QDateTime when; // invalid for "now"
        Details details;
    };
    FakeNotifications() { setAvailable(true); }
    void show(int id, const QString &title, const QString &body, const Details &details) override {
        // The empty braces give an invalid QDateTime, which marks an immediate notification.
        shown << Shown{id, title, body, {}, details};
    }
    void schedule(int id, const QString &title, const QString &body, const QDateTime &when,
                  const Details &details) override {
        // Only recorded: nothing fires when the time comes.
        shown << Shown{id, title, body, when, details};
    }
    // Leaves the entry in shown, so a test must compare both lists to learn what would still be
    // pending.
    void cancel(int id) override { cancelled << id; }
    QList<Shown> shown;
    QList<int> cancelled;
};

class FakeAppLinks : public AppLinksService {
    Q_OBJECT
public:
    explicit FakeAppLinks(const QString &initial = {}) {
        setAvailable(true);
        // Set at construction, so the link is there before the app first asks for it; later links
        // go through deliver().
        setInitialLink(initial);
    }
    bool registerScheme(const QString &scheme, const QString &executablePath) override {
        // Each entry is a pair: the scheme at index 0, the executable path at index 1.
        registrations << QStringList{scheme, executablePath};
        return true;
    }
    // A link arrives (a later start hands it over).
    void deliver(const QString &link) { Q_EMIT linkReceived(link); }
    QList<QStringList> registrations;
};

class FakeConnectivity : public ConnectivityService {
    Q_OBJECT
public:
    FakeConnectivity() { setAvailable(true); }
    QStringList connectionKinds() const override { return kinds; }
    void report(const QStringList &newKinds) {
        // Stored before the signal, so a slot that calls connectionKinds() gets the new kinds.
        // Assigning to kinds directly changes the answer without any signal.
        kinds = newKinds;
        Q_EMIT connectivityChanged(kinds);
    }
    QStringList kinds{QStringLiteral("wifi")};
};

class FakeWebView : public WebViewService {
    Q_OBJECT
public:
    // One flag drives both answers: with false the service is unavailable and also says it cannot
    // start.
    explicit FakeWebView(bool canStart) : _canStart(canStart) { setAvailable(canStart); }
    bool canStart() const override { return _canStart; }

private:
    bool _canStart;
};

// Puts one fake of each kind in the registry for the test's lifetime.
struct FakePlatform {
    FakePlatform() {
        PluginRegistry *r = PluginRegistry::instance();
        // Drops services left from earlier, so the test starts with just these fakes. A second
        // FakePlatform alive at the same time would therefore remove the first one's fakes.
        r->clear();
        // The assignment inside the argument keeps the concrete type, giving the test access to
        // members the service interface lacks.
        r->replaceService(window = new FakeWindowManager);
        r->replaceService(tray = new FakeSystemTray);
        r->replaceService(hotKeys = new FakeHotKeys);
        r->replaceService(urls = new FakeUrlLauncher);
        r->replaceService(notifications = new FakeNotifications);
        r->replaceService(links = new FakeAppLinks);
        r->replaceService(connectivity = new FakeConnectivity);
        r->replaceService(webView = new FakeWebView(true));
    }
    // Empties the whole registry, including services a test added itself. The fakes are not
    // deleted here, and the pointers below should not be used afterwards.
    ~FakePlatform() { PluginRegistry::instance()->clear(); }
    // Not copyable, because the destructor of a copy would clear the registry while the original
    // is still in use.
    FakePlatform(const FakePlatform &) = delete;
    FakePlatform &operator=(const FakePlatform &) = delete;

    FakeWindowManager *window;
    FakeSystemTray *tray;
    FakeHotKeys *hotKeys;
    FakeUrlLauncher *urls;
    FakeNotifications *notifications;
    FakeAppLinks *links;
    FakeConnectivity *connectivity;
    FakeWebView *webView;
};
