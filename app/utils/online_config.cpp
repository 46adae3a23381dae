/*
 * Brings versioned JSON from the server into the running app in three stages: decode the stored
 * copies, fetch what is newer, apply the merged result. load() owns the two working maps, versions
 * and contents, both keyed by file name; fetchDue() updates them in place and fetchJson() supplies
 * one parsed document at a time. Settings are written only after a complete fetch, whereas apply()
 * runs on whatever the maps hold once the fetch stage ends, even a failed one.
 */
#include "online_config.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

#include "core_log.h"
#include "global.h"
#include "localization/better_i18n.h"
#include "page/me/backpack_manager.h"
#include "page/me/category_info.h"
#include "page/me/item_info.h"
#include "page/setting/api_provider/api_endpoints.h"
#include "page/setting/task_group.h"
#include "page/setting/task_manager.h"
#include "utils/app_network.h"
#include "utils/bounded_download.h"
#include "utils/bounded_json.h"
#include "utils/redaction.h"
#include "utils/settings.h"

namespace {
using Json = OnlineConfig::Json;

// A stored map, read within the limits of the stored configuration (on a
// worker thread when it is large); none when it is not a JSON object or
// passes a limit.
QCoro::Task<std::optional<Json>> decodeStored(QString text, const char *key) {
    BoundedJson::Result parsed = co_await BoundedJson::parseInBackground(text.toUtf8(), BoundedJson::storedConfig);
    if (!parsed.ok() || !parsed.value.is_object()) {
        qCWarning(lcCore).noquote() << "online configuration: the stored" << key << "is not usable ("
                                    << (parsed.ok() ? QStringLiteral("not a JSON object") : parsed.error)
                                    << "); starting from {}";
        co_return std::nullopt;
    }
    co_return std::move(parsed.value);
}

// nlohmann and Qt share no JSON type, so the list passes through text. A value that is not a list
// would come out empty, so callers check is_array() first.
QVariantList toVariantList(const Json &list) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(list.dump())).array().toVariantList();
}

// Points into `files`, so the result holds only while that object is unchanged. A `files` that is
// not an object gives nullptr, like a missing name.
const Json *find(const Json &files, const char *name) {
    auto it = files.find(name);
    return it == files.end() ? nullptr : &*it;
}
} // namespace

QNetworkAccessManager *OnlineConfig::client() { return AppNetwork::shared(); }

QString OnlineConfig::localeTag() { return BetterI18N::getCurrentLanguage().tag; }

QCoro::Task<std::optional<Json>> OnlineConfig::fetchJson(QString relativePath) {
    const QUrl url = ApiEndpoints::configBase().resolved(QUrl(relativePath));
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // deleteLater() waits for the event loop: the coroutine can resume from inside one of the
    // reply's own signals, where deleting it at once could crash.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(client()->get(request),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    const BoundedDownload::Body body = co_await BoundedDownload::readAll(reply.get(), BoundedJson::configFile.maxBytes);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An oversized body skips this test and gets its own message below, whatever error or status
    // the reply carries. The status is 0 when no HTTP response arrived.
    if (!body.tooLarge && (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)) {
        qCInfo(lcCore).noquote() << "online configuration:" << relativePath << "not fetched:"
                          << redactSecrets(status ? QStringLiteral("status %1").arg(status) : reply->errorString());
        co_return std::nullopt;
    }
    if (body.tooLarge) {
        qCWarning(lcCore).noquote() << "online configuration:" << relativePath << "refused: larger than"
                                    << BoundedJson::sizeText(BoundedJson::configFile.maxBytes);
        co_return std::nullopt;
    }
    BoundedJson::Result parsed = co_await BoundedJson::parseInBackground(body.data, BoundedJson::configFile);
    if (!parsed.ok()) {
        qCWarning(lcCore).noquote() << "online configuration:" << relativePath << "refused:" << parsed.error;
        co_return std::nullopt;
    }
    co_return std::move(parsed.value);
}

// Updates the caller's maps file by file, content and version together, so a false result can
// leave some entries new and others old. Both pointers must stay valid across the awaits; load()
// passes locals of its own suspended frame.
QCoro::Task<bool> OnlineConfig::fetchDue(Json *versions, Json *files, bool forceReload) {
    const std::optional<Json> latest = co_await fetchJson(QStringLiteral("version.json"));
    if (!latest || !latest->is_object())
        co_return false;
    // Read once, so the tag cannot change midway through the awaits below. Versions are kept per
    // file name without a language: after a language switch, files with unchanged versions are due
    // only with forceReload.
    const QString locale = localeTag();
    for (const auto &[name, version] : latest->items()) {
        if (!version.is_number()) {
            qCWarning(lcCore) << "online configuration: the version of" << QString::fromStdString(name) << "is not a number";
            co_return false;
        }
        // Without forceReload a file is due when it has no stored version or a lower one: stored 3
        // against server 4 is fetched, 4 against 4 is not, nor is 5 against 4.
        bool due = forceReload;
        if (!due) {
            auto known = versions->find(name);
            if (known == versions->end())
                due = true;
            else if (!known->is_number()) {
                qCWarning(lcCore) << "online configuration: the stored version of" << QString::fromStdString(name)
                           << "is not a number";
                co_return false;
            } else
                due = known->get<double>() < version.get<double>();
        }
        if (!due)
            continue;
        // The name comes from the server: it is one path segment, encoded.
        const QString file = QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(name))) +
                             QStringLiteral(".json");
        // Any nullopt leads to the file without a locale, so a localised copy that is oversized or
        // malformed falls back just like a missing one.
        std::optional<Json> content = co_await fetchJson(locale + QLatin1Char('/') + file);
        if (!content)
            content = co_await fetchJson(file);
        if (!content)
            co_return false;
        (*files)[name] = std::move(*content);
        (*versions)[name] = version;
    }
    co_return true;
}

QCoro::Task<bool> OnlineConfig::load(bool forceReload) {
    if (!Global::instance()->isInternetConnected())
        co_return false;
    Settings *settings = Global::instance()->settings();
    std::optional<Json> storedVersions =
        co_await decodeStored(settings->get(QStringLiteral("onlineConfigVersion")), "onlineConfigVersion");
    std::optional<Json> storedFiles = co_await decodeStored(settings->get(QStringLiteral("onlineConfigs")), "onlineConfigs");
    // Without usable copies every file is fetched again.
    if (!storedFiles)
        storedVersions.reset();
    // Unusable versions beside usable files make each listed file due, while the old contents stay
    // at hand for apply() if fetching fails.
    Json versions = storedVersions ? std::move(*storedVersions) : Json::object();
    Json files = storedFiles ? std::move(*storedFiles) : Json::object();

    bool fetched = false;
    // An exception inside fetchDue() is rethrown at this await; catching it leaves `fetched` false
    // and still lets the run reach apply().
    try {
        fetched = co_await fetchDue(&versions, &files, forceReload);
    } catch (const std::exception &e) {
        qCWarning(lcCore) << "online configuration: fetch failed:" << e.what();
    }
    // A partial run is not stored. If files A and B are due, A arrives and B fails, A's new
    // content is applied now but both settings keep their former values, so the next load finds
    // both due again.
    if (fetched) {
        settings->setValue(QStringLiteral("onlineConfigVersion"), QString::fromStdString(versions.dump()));
        settings->setValue(QStringLiteral("onlineConfigs"), QString::fromStdString(files.dump()));
    }
    // Whatever the fetch gave: what is stored plus what came in now.
    const bool applied = apply(files);
    co_return fetched && applied;
}

bool OnlineConfig::apply(const Json &files) {
    bool complete = true;

    // The catalogue and the tasks: read everything first, then swap it in, so
    // a bad file leaves the managers as they were. Categories come before
    // items because each item names its category.
    const Json *categoryFile = find(files, "category_info");
    const Json *itemFile = find(files, "item_info");
    const Json *taskFile = find(files, "task_list");
    // These three stand or fall together: one missing file keeps the other two from being applied
    // as well.
    if (!categoryFile || !itemFile || !taskFile) {
        complete = false; // no copy yet: nothing to load, nothing to report
    } else {
        try {
            if (!categoryFile->is_object())
                throw std::runtime_error("\"category_info\" is not an object");
            if (!itemFile->is_object())
                throw std::runtime_error("\"item_info\" is not an object");
            if (!taskFile->is_array())
                throw std::runtime_error("\"task_list\" is not a list");
            QMap<int, CategoryInfo> categories;
            for (const Json &value : *categoryFile) {
                const CategoryInfo category = CategoryInfo::fromJson(value);
                // The key is the id inside the value, not the JSON member name, so of two entries
                // with the same id the later one wins.
                categories.insert(category.id, category);
            }
            QMap<int, ItemInfo> items;
            for (const Json &value : *itemFile) {
                const ItemInfo item = ItemInfo::fromJson(value, categories);
                items.insert(item.id, item);
            }
            QList<TaskGroup> groups;
            for (const Json &value : *taskFile)
                groups << TaskGroup::fromJson(value);
            Global::instance()->backpackManager()->setCatalogue(categories, items);
            Global::instance()->taskManager()->setTaskList(groups);
        } catch (const std::exception &e) {
            qCWarning(lcCore) << "online configuration: not applied:" << e.what();
            complete = false;
        }
    }

    const Json *notices = find(files, "system_notice");
    const Json *shop = find(files, "bulb_shop");
    if (!notices || !shop)
        complete = false;
    // Notices and shop are independent of each other and of the catalogue: a wrong shape in one
    // keeps its former list and makes the result false, yet the other is still set.
    if (notices && notices->is_array())
        Global::instance()->setSystemNoticeList(toVariantList(*notices));
    else if (notices) {
        qCWarning(lcCore) << "online configuration: \"system_notice\" is not a list";
        complete = false;
    }
    if (shop && shop->is_array())
        Global::instance()->setBulbShopList(toVariantList(*shop));
    else if (shop) {
        qCWarning(lcCore) << "online configuration: \"bulb_shop\" is not a list";
        complete = false;
    }
    return complete;
}
