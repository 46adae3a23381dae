/*
 * Turns a list of box items into the backup text and back, and carries it to and from the sync
 * endpoints. Each item travels as JSON text inside a JSON array, so reading parses twice: the
 * array, then the value of each element. Downloading hands the text to readContent on a worker
 * thread, and the resulting kind tells a failed request, an account without a backup and an
 * unreadable backup apart.
 */
#include "cloud_backup.h"

#include <QJsonDocument>
#include <stdexcept>

#include "global.h"
#include "localization/better_localization.h"
#include "page/me/account_sheet.h"
#include "page/setting/api_provider/sync_provider.h"
#include "page/setting/sync_manager/sync_types.h"
#include "utils/clock.h"
#include "utils/database_helper.h"
#include "utils/gzip_text.h"
#include "utils/settings.h"
#include "utils/worker_thread.h"

namespace CloudBackup {

using Json = nlohmann::ordered_json;

Metadata getMetadata(const QList<BoxData> &items) {
    Metadata m;
    m.count = int(items.size());
    for (const BoxData &item : items) {
        // This test has to come before the increment: ++typeCount[...] inserts the type, and a
        // test after it would find every type already seen.
        if (!m.typeCount.contains(item.type))
            m.types << item.type;
        ++m.typeCount[item.type];
        auto last = m.typeLastChangeTime.find(item.type);
        if (last == m.typeLastChangeTime.end())
            m.typeLastChangeTime.insert(item.type, item.changeTime);
        else if (item.changeTime > *last)
            *last = item.changeTime;
    }
    return m;
}

QString buildContent(const QList<BoxData> &items) {
    Json list = Json::array();
    for (const BoxData &item : items) {
        SyncItem entry;
        // An age, not a moment: with now at 10000 and a change at 4000 it is 6000, and a change
        // time ahead of the clock gives a negative one.
        entry.timeOffset = Clock::instance()->nowMs() - item.changeTime;
        entry.key = item.uuid;
        entry.value = QString::fromStdString(item.toJsonText());
        list.push_back(entry.toJson());
    }
    return QString::fromStdString(list.dump());
}

// Starts as Unreadable and turns to Items only after the last element has been read, so an early
// return or a caught exception leaves no items behind. An empty array does read, as Items with an
// empty list.
Download readContent(const QString &content, qint64 maxBytes) {
    Download result{Download::Unreadable, {}};
    try {
        const QByteArray text = GzipText::decodeBounded(content, maxBytes);
        const Json list = Json::parse(text.constBegin(), text.constEnd());
        if (!list.is_array())
            return result;
        QList<BoxData> items;
        items.reserve(qsizetype(list.size()));
        for (const Json &element : list) {
            if (!element.is_object() || !element.contains("value") || !element["value"].is_string())
                return result;
            const Json value = Json::parse(element["value"].get<std::string>());
            if (!value.is_object())
                return result;
            BoxData item = BoxData::fromJson(value);
            item.id = 0;
            items << item;
        }
        result.kind = Download::Items;
        result.items = std::move(items);
    } catch (const GzipTooLarge &) {
        // The kind stays Unreadable; this flag alone tells an oversized backup from a broken one.
        result.tooLarge = true;
    } catch (const std::exception &) {
    }
    return result;
}

std::optional<QList<BoxData>> pullBackup(const QString &content, qint64 maxBytes) {
    Download read = readContent(content, maxBytes);
    if (read.kind != Download::Items)
        return std::nullopt;
    return std::move(read.items);
}

QCoro::Task<Download> download() {
    const ApiReply reply = co_await SyncProvider::syncSyncPull();
    if (!reply.ok())
        co_return Download{};
    if (!reply.isMessageOk()) {
        AccountSheet::toast(QStringLiteral("加载云端备份失败"));
        co_return Download{};
    }
    const Json &content = reply.value("content");
    if (content.is_null())
        co_return Download{Download::NoBackup, {}};
    if (!content.is_string())
        co_return Download{Download::Unreadable, {}};
    // Unpacking and parsing run on a thread of their own.
    auto read = [text = QString::fromStdString(content.get<std::string>())] { return readContent(text); };
    // The closure holds its own copy of the text, so the worker shares nothing with the reply.
    co_return co_await runOnWorkerThread(read);
}

QCoro::Task<bool> upload(QList<BoxData> items) {
    const ApiReply reply = co_await SyncProvider::syncSyncPush(buildContent(items));
    if (!reply.isMessageOk())
        co_return false;
    AccountSheet::toast(QStringLiteral("已备份到云端"));
    co_return true;
}

void noteCompleteBackup() {
    Global::instance()->settings()->setValue(QStringLiteral("backupToCloudReminderLastTime"),
                                             QString::number(Clock::instance()->nowMs()));
}

} // namespace CloudBackup
