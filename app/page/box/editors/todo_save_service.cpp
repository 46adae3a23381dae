#include "todo_save_service.h"

#include <QCoreApplication>
#include <QTimer>

#include "page/box/box_dialog/box_sheet.h"
#include "todo_dialog.h"
#include "utils/clock.h"

namespace {
TodoSaveService *&installed() {
    static TodoSaveService *service = nullptr;
    return service;
}
} // namespace

TodoSaveService::TodoSaveService(QObject *parent) : QObject(parent) {}

TodoSaveService::~TodoSaveService() {
    // Clearing the slot keeps instance() from returning a destroyed service.
    if (installed() == this)
        installed() = nullptr;
}

TodoSaveService *TodoSaveService::instance() {
    if (installed())
        return installed();
    // The application object owns this service and deletes it; the QPointer then turns null, so a
    // later call builds a new one.
    static QPointer<TodoSaveService> own;
    if (!own) {
        own = new TodoSaveService(QCoreApplication::instance());
        // Quitting stores what every editor still holds.
        if (QCoreApplication::instance())
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, own.data(),
                    &TodoSaveService::flushPending);
    }
    return own;
}

void TodoSaveService::setInstance(TodoSaveService *service) { installed() = service; }

void TodoSaveService::adopt(TodoEditorState *editor) {
    if (!editor)
        return;
    editor->setParent(this);
    _editors.removeAll(nullptr);
    if (!_editors.contains(editor))
        _editors << editor;
}

void TodoSaveService::scheduleSave(TodoEditorState *editor) {
    if (!editor)
        return;
    // The editor can be destroyed during the delay, and an editor that has already saved is
    // skipped.
    QPointer<TodoEditorState> guard(editor);
    Clock::singleShot(kSaveDelayMs, this, [guard] {
        if (guard && !guard->saved())
            guard->runSaveStep();
    });
}

void TodoSaveService::release(TodoEditorState *editor) {
    if (!editor || !_editors.contains(editor))
        return;
    _editors.removeAll(editor);
    // The sheet's body may still hold it during its closing animation.
    BoxSheet::releaseState(editor);
}

void TodoSaveService::flushPending() {
    // The loop walks a copy, so a release() during a flush can change _editors without disturbing
    // it.
    const auto editors = _editors;
    for (const QPointer<TodoEditorState> &editor : editors)
        if (editor)
            editor->flushForQuit();
}

int TodoSaveService::pendingCount() const {
    int n = 0;
    for (const auto &editor : _editors)
        if (editor && editor->hasPendingWork())
            ++n;
    return n;
}
