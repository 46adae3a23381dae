#pragma once

#include <QString>
#include <optional>

// What the app-link handler does to the rest of the app: ask whether a focus
// runs, join a shared focus room, find a stored item by uuid, open an item
// and flip a todo. The handler is tested with a fake of this; the app's own
// form goes to the focus state, the scene page and the item store.
class AppLinkActions {
public:
    // The fields of a stored item the links need.
    struct Item {
        QString uuid;
        QString type; // a box-item type name ("todo", "countdown", ...)
        QString data; // the item's data as JSON text
    };

    virtual ~AppLinkActions() = default;

    virtual bool isFocusing() const = 0;
    virtual void joinFocusTogether(const QString &code) = 0;
    // A stored, not deleted item of that uuid.
    virtual std::optional<Item> findItem(const QString &uuid) const = 0;
    // Opens the item, running its first operation directly when it has one.
    virtual void openItem(const Item &item) = 0;
    // Stores the todo with its status "done" (true) or "undone" (false).
    virtual void setTodoStatus(const Item &item, bool done) = 0;

    // The app's own form.
    static AppLinkActions *app();
};
