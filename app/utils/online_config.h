#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

// The server-side configuration: versioned JSON files on the public
// configuration endpoint (ApiEndpoints::configBase()), kept in the settings
// "onlineConfigVersion" and "onlineConfigs" so the app works offline with the
// last copies, and loaded into the item catalogue, the reward tasks, the
// system notices and the bulb shop.
//
// load() fetches "version.json", then every file whose version is new (all
// of them with forceReload) in the current language ("<locale>/<name>.json",
// falling back to "<name>.json"), stores both maps when every fetch worked,
// and applies what it has, fetched or stored. It uses its own plain HTTP
// client: no token, no time-outs, no toast.
class OnlineConfig {
public:
    using Json = nlohmann::ordered_json;

    // True when "version.json" and every file due were fetched and what is
    // held was applied; false offline, on a fetch failure, or when a stored
    // or fetched file is missing or has the wrong shape. Never throws.
    static QCoro::Task<bool> load(bool forceReload = false);

    // Applies a map of files (name -> decoded content) to the backpack and
    // task managers and to Global's systemNoticeList and bulbShopList. A file
    // that is absent is skipped without complaint (nothing is stored yet on a
    // first start without network); one of the wrong shape is reported on
    // the console and leaves the managers as they were. False unless all
    // five files were applied.
    static bool apply(const Json &files);

    // The language tag of the files to fetch: "zh-CN" or "en-US".
    static QString localeTag();

private:
    static QNetworkAccessManager *client();
    static QCoro::Task<std::optional<Json>> fetchJson(QString relativePath);
    static QCoro::Task<bool> fetchDue(Json *versions, Json *files, bool forceReload);
};
