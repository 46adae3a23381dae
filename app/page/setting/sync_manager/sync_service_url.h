#pragma once

#include <QString>

// Where the sync service listens: the environment variable TARVO_SYNC_URL,
// else the setting "syncServiceUrl", else the API endpoint's host at port
// 5006, "wss" when the API base is HTTPS and "ws" otherwise.
namespace SyncServiceUrl {

inline constexpr int kDefaultPort = 5006;

// From the environment, the settings and the API endpoint.
QString current();
// The rule itself: an explicit override (ws:, wss:, http: or https:) or the
// API base. Empty when neither gives a usable address.
QString resolve(const QString &syncOverride, const QString &apiBase);

} // namespace SyncServiceUrl
