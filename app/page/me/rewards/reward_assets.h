#pragma once

#include <QDir>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "app_host.h"

// The app's asset files as URLs for the reward and market views
// (QML singleton RewardAssets): url("image/icon/gift.svg").
class RewardAssets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit RewardAssets(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static QUrl url(const QString &relativePath) {
        return QUrl::fromLocalFile(QDir(AppHost::assetsDir()).filePath(relativePath));
    }
};
