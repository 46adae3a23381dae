#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class TodoEditorState;

// Runs the save step of every todo editor, so a todo is stored even when its
// sheet, the page or the window goes away before the step is due. An editor
// registers itself when it opens and stays with the service (which owns it)
// until its save step has run and any repeat-copy question is answered.
// The step runs 300 ms after it was asked for, on the process clock. When
// the app quits, every editor still waiting is saved at once: an open sheet
// as if it had closed, a pending step without delay, and an unanswered
// repeat-copy question as "this copy only" (no question can be asked any
// more, and the copy keeps what was typed).
class TodoSaveService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kSaveDelayMs = 300;

    explicit TodoSaveService(QObject *parent = nullptr);
    ~TodoSaveService() override;

    // The app's service (made on first use; hooked to the app's quit).
    static TodoSaveService *instance();
    // Installs `service` (not owned); nullptr restores the app's own.
    static void setInstance(TodoSaveService *service);

    // Takes the editor in (the service becomes its parent).
    void adopt(TodoEditorState *editor);
    // The editor's save step, kSaveDelayMs from now.
    void scheduleSave(TodoEditorState *editor);
    // The editor is done; it is deleted once its sheet has let go of it.
    void release(TodoEditorState *editor);

    // What the app's quit does: every waiting editor saved now.
    void flushPending();

    // Editors not yet released (open, waiting for their step or an answer).
    int pendingCount() const;

private:
    QList<QPointer<TodoEditorState>> _editors;
};
