#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class AppLinkActions;

// Handles the links of the app's own URL scheme "tarvo", one at a time in
// arrival order:
//   tarvo://scene/join_focus_together?secret_code=<code>  joins a shared focus
//   tarvo://box/open_boxdata?uuid=<uuid>                    opens an item
//   tarvo://box/toggle_todo?uuid=<uuid>                     flips a todo
//   tarvo://<uuid>                                          opens that item
// Anything else is ignored. Links that arrive before the home shell exists
// (the one the program was started with) wait until it does.
class AppLinkHandler : public QObject {
    Q_OBJECT
public:
    explicit AppLinkHandler(AppLinkActions *actions, QObject *parent = nullptr);

    // Registers the scheme for the current user (with the running program)
    // and subscribes the handler of the process to the app-link stream
    // (Global::appLinkReceived), the link the program started with included.
    // Start-up runs it in its step that registers the scheme.
    static AppLinkHandler *install();
    static AppLinkHandler *instance();
    // A link from the stream; held while the shell is not up yet.
    void receive(const QString &text);
    // Handles one link now.
    void handle(const QString &link);
    // Handles the links held while the shell was not up (the shell calls it
    // once it started).
    void shellStarted();
    // The link within a command line or hand-over text: the first argument
    // of the scheme "tarvo" ("" when there is none).
    static QString linkIn(const QString &text);
    // The authority of a link as written (QUrl would lower-case it).
    static QString authorityOf(const QString &link);

    QStringList heldLinks() const { return _held; }

private:
    AppLinkActions *_actions;
    QStringList _held;
    bool _initialTaken = false;
};
