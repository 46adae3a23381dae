#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QVariantMap>

#include "utils/ui_bridge.h"

// Records what the app asked to show; installs itself for its lifetime.
// Dialogs and menus stay "open" until the test answers them with
// reportEvent / reportClosed (or pop(), which closes the last one open).
class RecordingUiBridge : public UiBridge {
public:
    struct Request {
        QString kind; // "bottomDialog", "editText", "alert", "menu", "colorPicker", "custom" (title: the component)
        int id = 0;
        QVariant options;
        QVariantList actions; // alert actions / menu entries
        QString content;
        QString title;
        QRectF anchor;
        QColor color;
    };

    RecordingUiBridge() { UiBridge::setInstance(this); }
    ~RecordingUiBridge() override {
        if (UiBridge::instance() == this)
            UiBridge::setInstance(nullptr);
    }
    // It stands in for the root navigator.
    bool presents() const override { return true; }
    void toast(const QString &text, int durationMs = 2000) override {
        toasts.append({text, durationMs});
        UiBridge::toast(text, durationMs);
    }
    void showBottomDialog(int requestId, const QVariant &options) override {
        requests.append({QStringLiteral("bottomDialog"), requestId, options, {}, {}, {}, {}, {}});
        UiBridge::showBottomDialog(requestId, options);
    }
    void showEditTextDialog(int requestId, const QVariant &options) override {
        requests.append({QStringLiteral("editText"), requestId, options, {}, {}, {}, {}, {}});
        UiBridge::showEditTextDialog(requestId, options);
    }
    void showAlertDialog(int requestId, const QVariantList &actions, const QString &content, const QString &title,
                         const QVariant &extra = {}) override {
        requests.append({QStringLiteral("alert"), requestId, extra, actions, content, title, {}, {}});
        UiBridge::showAlertDialog(requestId, actions, content, title, extra);
    }
    void showPopupMenu(int requestId, const QVariant &entries, const QRectF &anchor, bool requestFocus = true) override {
        requests.append({QStringLiteral("menu"), requestId, requestFocus, entries.toList(), {}, {}, anchor, {}});
        UiBridge::showPopupMenu(requestId, entries, anchor, requestFocus);
    }
    void showColorPicker(int requestId, const QColor &initial) override {
        requests.append({QStringLiteral("colorPicker"), requestId, {}, {}, {}, {}, {}, initial});
        UiBridge::showColorPicker(requestId, initial);
    }
    void showCustomDialog(int requestId, const QString &component, const QVariantMap &properties) override {
        requests.append({QStringLiteral("custom"), requestId, properties, {}, {}, component, {}, {}});
        UiBridge::showCustomDialog(requestId, component, properties);
    }
    void push(const QString &routeName, const QVariantMap &arguments = {}) override {
        pushes.append({routeName, arguments});
        UiBridge::push(routeName, arguments);
    }
    // Closes the newest request still open, as the root navigator would.
    void pop() override {
        ++pops;
        for (int i = int(requests.size()) - 1; i >= 0; --i)
            if (UiBridge::isOpen(requests[i].id)) {
                reportClosed(requests[i].id);
                break;
            }
        UiBridge::pop();
    }

    // Closes every open request, as closing all routes above home would.
    void popToHome() override {
        ++popsToHome;
        for (const Request &r : requests)
            if (UiBridge::isOpen(r.id))
                reportClosed(r.id);
        UiBridge::popToHome();
    }
    void closeRequest(int requestId) override {
        closedRequests << requestId;
        if (UiBridge::isOpen(requestId))
            reportClosed(requestId);
    }

    // The requests of one kind, oldest first.
    QList<Request> ofKind(const QString &kind) const {
        QList<Request> out;
        for (const Request &r : requests)
            if (r.kind == kind)
                out << r;
        return out;
    }

    QList<QPair<QString, int>> toasts;
    QList<Request> requests;
    QList<QPair<QString, QVariantMap>> pushes;
    int pops = 0;
    int popsToHome = 0;
    QList<int> closedRequests;
};
