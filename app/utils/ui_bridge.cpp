#include "ui_bridge.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace {
UiBridge *g_bridge = nullptr;
}

UiBridge::UiBridge(QObject *parent) : QObject(parent) {}

UiBridge *UiBridge::instance() {
    static UiBridge *fallback = new UiBridge();
    return g_bridge ? g_bridge : fallback;
}

void UiBridge::setInstance(UiBridge *bridge) { g_bridge = bridge; }

UiBridge *UiBridge::create(QQmlEngine *, QJSEngine *) {
    UiBridge *bridge = instance();
    QJSEngine::setObjectOwnership(bridge, QJSEngine::CppOwnership);
    return bridge;
}

void UiBridge::toast(const QString &text, int durationMs) { Q_EMIT toastRequested(text, durationMs); }
