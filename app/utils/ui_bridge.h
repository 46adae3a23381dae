#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

// The way code that belongs to no screen reaches the user: toasts, bottom
// dialogs, the text-entry dialog, alert dialogs, pop-up menus, the colour
// picker and pushes/pops of named routes. C++ calls the process instance;
// the app root's QML listens to its signals, shows the real thing on the
// root navigator and reports back through reportEvent/reportClosed. Tests
// install a recording subclass.
//
// Requests that answer (buttons, chosen menu entries, confirmed texts,
// chosen colours, the close of a dialog) carry a request id; the C++ side
// registers its handlers under that id (registerRequest) and can await the
// close with `co_await UiBridge::closed(id)`.
class UiBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static UiBridge *instance();
    // Installs `bridge` (not owned); nullptr restores the default one.
    static void setInstance(UiBridge *bridge);
    static UiBridge *create(class QQmlEngine *, class QJSEngine *);

    // What a request does when the user acts in it. `event` names what
    // happened ("action" with the button or entry index, "confirm" with the
    // text, "color" with the colour, "right1"/"right2" for action-bar
    // buttons); `onClosed` runs once when the dialog or menu has gone.
    struct Handlers {
        std::function<void(const QString &event, int index, const QVariant &value)> onEvent;
        std::function<void(const QVariant &result)> onClosed;
    };
    static int registerRequest(Handlers handlers);
    // Completes when the request has been closed (at once when it already was).
    static QCoro::Task<QVariant> closed(int requestId);
    static bool isOpen(int requestId);

    // A toast of durationMs (2000 normal, 500 short).
    virtual void toast(const QString &text, int durationMs = 2000);
    // A bottom dialog; `options` are those of DialogHelper::showBottomDialog
    // in their map form (see dialog_helper.h).
    virtual void showBottomDialog(int requestId, const QVariant &options);
    // The one-text-field bottom dialog (DialogHelper::showBottomDialogWithEditText).
    virtual void showEditTextDialog(int requestId, const QVariant &options);
    // An alert dialog: actions are maps {text, color?, isHighlight}.
    virtual void showAlertDialog(int requestId, const QVariantList &actions, const QString &content,
                                 const QString &title, const QVariant &extra = {});
    // A pop-up menu anchored to a rectangle in window coordinates; entries
    // are maps {type: "item"|"section"|"divider", title, icon, enabled}.
    virtual void showPopupMenu(int requestId, const QVariant &entries, const QRectF &anchor,
                               bool requestFocus = true);
    // The colour picker starting at `initial` (invalid: the standard blue).
    virtual void showColorPicker(int requestId, const QColor &initial);
    // A dialog that a component of the module draws over the whole window
    // (its own barrier and card); `properties` are the component's initial
    // properties. It closes like any route (Escape, one pop).
    virtual void showCustomDialog(int requestId, const QString &component, const QVariantMap &properties);
    // Pushes the named route with its arguments.
    virtual void push(const QString &routeName, const QVariantMap &arguments = {});
    // Closes the top route of the root navigator (page, dialog or menu).
    virtual void pop();
    // Closes every route above the home page (the route named "/").
    virtual void popToHome();
    // Closes the dialog, menu or picker of one request, wherever it stands
    // in the stack (nothing when it has closed already).
    virtual void closeRequest(int requestId);

    // The root navigator that shows what is asked for registers itself;
    // without one nothing can be shown: toasts are dropped, and dialogs,
    // menus and pickers close at once (with a warning) so that code awaiting
    // them goes on.
    Q_INVOKABLE void setPresenter(QObject *presenter);
    virtual bool presents() const { return _presenter != nullptr; }

    // From the QML side.
    Q_INVOKABLE void reportEvent(int requestId, const QString &event, int index = -1, const QVariant &value = {});
    Q_INVOKABLE void reportClosed(int requestId, const QVariant &result = {});

protected:
    // Not public: QML must reach the process instance through create(), not
    // make an instance of its own.
    explicit UiBridge(QObject *parent = nullptr);

Q_SIGNALS:
    void toastRequested(const QString &text, int durationMs);
    void bottomDialogRequested(int requestId, const QVariant &options);
    void editTextDialogRequested(int requestId, const QVariant &options);
    void alertDialogRequested(int requestId, const QVariantList &actions, const QString &content,
                              const QString &title, const QVariant &extra);
    void popupMenuRequested(int requestId, const QVariant &entries, const QRectF &anchor, bool requestFocus);
    void colorPickerRequested(int requestId, const QColor &initial);
    void customDialogRequested(int requestId, const QString &component, const QVariantMap &properties);
    void pushRequested(const QString &routeName, const QVariantMap &arguments);
    void popRequested();
    void popToHomeRequested();
    void closeRequestRequested(int requestId);

private:
    // Closes a request that cannot be shown.
    bool refuseWithoutPresenter(int requestId, const char *what);
    QPointer<QObject> _presenter;
};

// Process-wide table of open requests; emits when one closes.
class UiRequests : public QObject {
    Q_OBJECT
public:
    static UiRequests *instance();

    int add(UiBridge::Handlers handlers);
    void event(int requestId, const QString &event, int index, const QVariant &value);
    void close(int requestId, const QVariant &result);
    bool isOpen(int requestId) const { return _open.contains(requestId); }
    bool wasClosed(int requestId, QVariant *result) const;
    // Runs `fn` with the result once the request has closed (from the event
    // loop, never inside the close itself).
    void whenClosed(int requestId, std::function<void(const QVariant &)> fn);

Q_SIGNALS:
    void requestClosed(int requestId, const QVariant &result);

private:
    using QObject::QObject;
    int _nextId = 1;
    QHash<int, UiBridge::Handlers> _open;
    QHash<int, QVariant> _closed;
    QMultiHash<int, std::function<void(const QVariant &)>> _waiters;
};
