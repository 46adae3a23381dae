#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <QtQml/qqmlregistration.h>

#include "page/home/home_page_state.h"

class WindowManagerService;

// The state of the home shell MyHomePage: builds the four home pages once
// and keeps them, the navigation pane's items, the window caption's actions,
// the first-frame actions (welcome page, version bookkeeping, resumption of
// an unfinished focus), the web-engine check, and the close handling (the
// close guard is on, so closing only hides the window).
class MyHomePageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Items of the navigation pane: maps {name, title, icon}.
    Q_PROPERTY(QVariantList navigationItems READ navigationItems NOTIFY navigationItemsChanged)
    // Pane position of the current page / stack position of its page.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY pagePositionChanged)
    Q_PROPERTY(int stackIndex READ stackIndex NOTIFY pagePositionChanged)
    Q_PROPERTY(bool isDeviceInfoLoaded READ isDeviceInfoLoaded NOTIFY isDeviceInfoLoadedChanged)
    // Title of the account footer: the user's name, or "未登录".
    Q_PROPERTY(QString accountTitle READ accountTitle NOTIFY accountTitleChanged)
    // The shell is not covered by a pushed page.
    Q_PROPERTY(bool fullyVisible READ fullyVisible WRITE setFullyVisible NOTIFY fullyVisibleChanged)
    // Landscape window, or the setting alwaysShowSideBar: the side bar stays
    // and the floating button moves right.
    Q_PROPERTY(bool wideLayout READ wideLayout NOTIFY wideLayoutChanged)
    Q_PROPERTY(bool windowMaximized READ windowMaximized NOTIFY windowStateChanged)
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
public:
    explicit MyHomePageState(QObject *parent = nullptr);
    ~MyHomePageState() override;

    // The live shell (Global::myHomePageState), or none.
    static MyHomePageState *current();

    // The shell's start: device information, the web-engine check, the
    // window listener, the first full colour update, the pages and the pane.
    Q_INVOKABLE void start();
    // The actions after the first frame.
    Q_INVOKABLE void onFirstFrame();

    // Creates the four home page states and registers them by page name.
    void loadPage();
    // The pane's items (schedule only while hideSchedule is "false"); the
    // settings page calls it again after hideSchedule changed.
    Q_INVOKABLE void loadNavigationBarItem();
    // Builds the home page again without changing its state: the pane's
    // items and a refresh of every home page (after the item store was
    // replaced by an import).
    Q_INVOKABLE void rebuild();

    Q_INVOKABLE HomePageState *pageState(const QString &name) const;
    // The view of a home page (Global::pageList), given by the shell's view.
    Q_INVOKABLE void registerPageItem(const QString &name, QObject *item);
    Q_INVOKABLE void selectNavigationItem(int position);
    Q_INVOKABLE void selectAccount();
    // The window's size, for the wide layout and the bottom bar's height.
    Q_INVOKABLE void updateWindowSize(double width, double height);

    // Caption buttons and drag area.
    Q_INVOKABLE void minimizeWindow();
    Q_INVOKABLE void toggleMaximizeWindow();
    Q_INVOKABLE void closeWindow();
    // True when the desktop moves the window; otherwise the caller moves it.
    Q_INVOKABLE bool startWindowDrag();
    Q_INVOKABLE void moveWindowBy(double dx, double dy);

    // The window listener's close event: hide the window.
    void onWindowClose();

    QVariantList navigationItems() const { return _navigationItems; }
    int selectedIndex() const { return _selectedIndex; }
    int stackIndex() const { return _stackIndex; }
    bool isDeviceInfoLoaded() const;
    QString accountTitle() const;
    bool fullyVisible() const { return _fullyVisible; }
    void setFullyVisible(bool visible);
    bool wideLayout() const { return _wideLayout; }
    bool windowMaximized() const;
    bool started() const { return _started; }

    // Where the "去安装" button of the web-engine alert leads.
    static QString webEngineDownloadUrl();
    // How the shell starts the sync bridge once the web environment exists
    // and someone is signed in (tests put a recorder in place; an empty
    // function restores the account manager's own start).
    static void setSyncStarter(std::function<void()> starter);

Q_SIGNALS:
    void navigationItemsChanged();
    void pagePositionChanged();
    void isDeviceInfoLoadedChanged();
    void accountTitleChanged();
    void fullyVisibleChanged();
    void wideLayoutChanged();
    void windowStateChanged();
    void startedChanged();

private:
    void updatePagePosition();
    void checkWebEngine();
    void showWebEngineAlert();
    void updateWideLayout();

    QVariantList _navigationItems;
    int _selectedIndex = 0;
    int _stackIndex = 0;
    bool _fullyVisible = true;
    bool _wideLayout = false;
    bool _landscape = false;
    bool _started = false;
    QPointer<WindowManagerService> _window;
};
