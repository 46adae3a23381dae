/*
 * Sorts each received text into store, send back or skip, then makes one write, with a failed
 * write reported in the result instead of thrown.
 */
#include "sync_item_store.h"

#include "sync_limits.h"
#include "utils/gzip_text.h"

QCoro::Task<SyncItemStore::Merged> SyncItemStore::mergeReceived(QStringList texts, bool gzipped) {
    Merged merged;
    QList<Item> items;
    for (const QString &value : std::as_const(texts)) {
        try {
            const QString text = gzipped ? GzipText::decodeTextBounded(value, SyncLimits::kMaxItemJsonBytes) : value;
            Item item = decode(text);
            const std::optional<Item> local = find(item.uuid);
            // On equal times the received item is stored: local 100 against received 100 passes,
            // local 101 does not.
            if (local && local->changeTimeMs > item.changeTimeMs) {
                merged.sendBack.append({local->uuid, encode(*local)});
                continue;
            }
            items.append(std::move(item));
        } catch (const std::exception &e) {
            merged.skipped.append(QString::fromUtf8(e.what()));
        }
    }
    if (items.isEmpty())
        co_return merged;
    // Counted before the list is moved away.
    const int count = int(items.size());
    try {
        co_await storeReceived(std::move(items));
        merged.stored = count;
    } catch (...) {
        // Kept rather than rethrown, so the caller still gets sendBack and skipped.
        merged.storeError = std::current_exception();
    }
    co_return merged;
}
