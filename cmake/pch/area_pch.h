// Precompiled for every area library (cmake/TarvoBuildSpeed.cmake): the Qt,
// QCoro and JSON headers most area sources include, and the app's own
// headers that nearly every area includes. A header added here is seen by
// every area source, so only widely used, rarely changed headers belong here.
// global.h stays out: it changes often, and in here a change to it rebuilt
// all 138 objects of the areas instead of the 40 of 86 batches whose
// sources include it (and the moc and type registration files of the three
// areas whose headers do).
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorofuture.h>

#include "localization/better_localization.h"
#include "utils/clock.h"
#include "utils/ui_bridge.h"
