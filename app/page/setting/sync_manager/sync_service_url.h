#pragma once

#include <QString>

// Where the sync service listens. TARVO_SYNC_URL wins; otherwise the API
// base address gives the host: port 5006, "wss" when the API base is HTTPS
// and "ws" otherwise.
namespace SyncServiceUrl {

inline constexpr int kDefaultPort = 5006;
// The API base used when TARVO_API_BASE is not set.
inline constexpr const char *kDefaultApiBase = "https://api.tarvo.example/";

// From the environment (TARVO_SYNC_URL, TARVO_API_BASE).
QString current();
// The rule itself: an explicit override (ws:, wss:, http: or https:) or the
// API base. Empty when neither gives a usable address.
QString resolve(const QString &syncOverride, const QString &apiBase);

} // namespace SyncServiceUrl
