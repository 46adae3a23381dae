#pragma once

#include <QPointer>
#include <QQuickItem>

#include "page/schedule/store/box_data.h"

// What an item card asks of the item sheets: open the item's info sheet,
// its menu at the card, its first operation, or its property editor. The
// sheets install their implementation at start-up (composition root); tests
// install a recording one. Not owned.
class BoxItemActions {
public:
    struct InfoRequest {
        // Run the item's first operation at once instead of showing its menu.
        bool preferOpenBlockDirectly = false;
        // Open only the item's property editor.
        bool showEditOnly = false;
        // The card the menu is placed at (may be gone by the time it opens).
        QPointer<QQuickItem> anchor;
    };

    virtual ~BoxItemActions();
    virtual void showBoxDataInfo(const BoxData &item, const InfoRequest &request) = 0;

    // nullptr until the item sheets are installed.
    static BoxItemActions *instance();
    static void setInstance(BoxItemActions *actions);
};
