// Precompiled for every test program (cmake/TarvoBuildSpeed.cmake): Qt Test
// and the Qt, QCoro, JSON and test support headers most tests include (three
// tests in four reach nlohmann/json.hpp through the app's headers).
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "fake_clock.h"
#include "wait_for.h"
