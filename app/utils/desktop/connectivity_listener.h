#pragma once

#include <QMetaObject>
#include <QStringList>

// Follows the connectivity stream into Global::isInternetConnected: false
// when the first reported connection kind is "none", else true. The
// subscription is Global::internetSubscription; the home shell cancels it
// when it goes away.
namespace ConnectivityListener {
void start();
void cancel();
bool isListening();
// The rule (exposed for tests).
bool isConnected(const QStringList &kinds);
} // namespace ConnectivityListener
