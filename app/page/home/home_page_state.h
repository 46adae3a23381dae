#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What every home page offers the shell, whatever its kind: its page name,
// `refresh()` and `getFloatingActionButton()`. The shell creates one state
// per home page and keeps it for the life of the app; the page's view binds
// to it.
//
// refresh() does the page's work only while Global::page names the page;
// otherwise it notes that the page is out of date. The floating button is a
// QML component the page's view gives (none: the shell shows nothing).
class HomePageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the home shell")
    Q_PROPERTY(QString pageName READ pageName CONSTANT)
    Q_PROPERTY(bool isCurrent READ isCurrent NOTIFY isCurrentChanged)
    Q_PROPERTY(bool outOfDate READ outOfDate NOTIFY outOfDateChanged)
    Q_PROPERTY(QQmlComponent *floatingActionButton READ floatingActionButton WRITE setFloatingActionButton NOTIFY
                   floatingActionButtonChanged)
public:
    explicit HomePageState(QString pageName, QObject *parent = nullptr);

    QString pageName() const { return _pageName; }
    // Global::page names this page.
    bool isCurrent() const;
    bool outOfDate() const { return _outOfDate; }

    // Reloads the page while it is current; otherwise marks it out of date.
    Q_INVOKABLE virtual void refresh();
    // The element for the shell's floating-button slot; nullptr for none.
    virtual QQmlComponent *getFloatingActionButton() const { return _floatingActionButton; }

    QQmlComponent *floatingActionButton() const { return _floatingActionButton; }
    void setFloatingActionButton(QQmlComponent *button);

    // The live state of a home page by page name (Global::pageKeyList).
    static HomePageState *of(const QString &name);

    // How often the page did its work (a reload while current).
    int reloadCount() const { return _reloadCount; }

Q_SIGNALS:
    void isCurrentChanged();
    void outOfDateChanged();
    void floatingActionButtonChanged();
    // The page reloaded its content.
    void reloaded();

protected:
    // The page's own work; called by refresh() while the page is current.
    virtual void reload() {}
    // Does the page's work now, current or not.
    void runReload();
    void setOutOfDate(bool outOfDate);

private:
    QString _pageName;
    QPointer<QQmlComponent> _floatingActionButton;
    bool _outOfDate = false;
    int _reloadCount = 0;
};
