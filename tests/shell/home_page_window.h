#pragma once

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include "page/route/app_theme.h"

// The home page (MyHomePage) under a Material control in the app's colours,
// shown in a window of `size`: the frame the home and schedule view tests
// look through. With `Backdrop::none` the control paints no background of
// its own (the window's shows through). `ok()` is false (and `error` says
// why) when it did not load.
struct HomePageWindow {
    enum class Backdrop { scaffold, none };

    static QByteArray frameQml(Backdrop backdrop) {
        QByteArray qml = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Route
import Tarvo.Home
Control {
    padding: 0
    font: AppTheme.font
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.background: AppTheme.scaffoldBackground
    Material.foreground: AppTheme.bodyTextColor
)";
        if (backdrop == Backdrop::scaffold)
            qml += "    background: Rectangle { color: AppTheme.scaffoldBackground }\n";
        qml += "    contentItem: MyHomePage { objectName: \"myHomePage\" }\n}";
        return qml;
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickItem> frame;
    QQuickWindow window;
    QString error;

    explicit HomePageWindow(QSize size, Backdrop backdrop = Backdrop::scaffold) {
        AppTheme::installFonts();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(frameQml(backdrop), QUrl(QStringLiteral("qrc:/test/HomePageFrame.qml")));
        frame.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!frame) {
            error = component.errorString();
            return;
        }
        window.resize(size);
        frame->setParentItem(window.contentItem());
        frame->setSize(size);
        window.show();
    }
    bool ok() const { return frame != nullptr; }
};
