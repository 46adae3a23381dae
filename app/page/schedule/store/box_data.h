#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Building an item failed: its metadata text is not a JSON object, or an
// envelope lacks a key or holds a value of another JSON type.
class BoxDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The decoded metadata object of an item. An item read from the store keeps
// its metadata text and decodes it on the first look, so lists of thousands
// of items whose metadata nobody reads pay nothing for it; copies share the
// decoded object until one of them changes it. Reads behave like a const
// JSON object; a text that is not a JSON object throws BoxDataError on the
// first look. Not safe to look at from two threads at once.
class BoxMetadataMap {
public:
    using Json = nlohmann::ordered_json;

    BoxMetadataMap() = default;
    BoxMetadataMap(Json decoded) : _json(std::make_shared<Json>(std::move(decoded))) {}
    // Decoded from `text` when first looked at.
    static BoxMetadataMap deferred(QString text);

    BoxMetadataMap &operator=(Json decoded) {
        _json = std::make_shared<Json>(std::move(decoded));
        _text.clear();
        return *this;
    }

    const Json &get() const;
    // For changes: the object this item holds alone.
    Json &edit();
    operator const Json &() const { return get(); }

    template <class K> Json::const_iterator find(K &&key) const { return get().find(std::forward<K>(key)); }
    Json::const_iterator begin() const { return get().begin(); }
    Json::const_iterator end() const { return get().end(); }
    template <class K> bool contains(K &&key) const { return get().contains(std::forward<K>(key)); }
    template <class K, class V> auto value(K &&key, V &&fallback) const {
        return get().value(std::forward<K>(key), std::forward<V>(fallback));
    }
    template <class K> const Json &at(K &&key) const { return get().at(std::forward<K>(key)); }
    bool empty() const { return get().empty(); }
    bool is_object() const { return get().is_object(); }
    std::string dump() const { return get().dump(); }
    template <class K> Json &operator[](K &&key) { return edit()[std::forward<K>(key)]; }
    template <class K> const Json &operator[](K &&key) const { return get()[std::forward<K>(key)]; }
    bool operator==(const Json &other) const { return get() == other; }

private:
    void decode() const;

    mutable std::shared_ptr<Json> _json;
    mutable QString _text; // the text still to decode, while _json is empty
};

// The kinds of box items this program writes. Items of other kind names
// (from other devices or later versions) are stored and passed on as they are.
enum class BoxDataType { todo, anniversary, focusMode, focusRecord, countdown, scene, appData, unknown };

QString boxDataTypeName(BoxDataType type);
// The kind with exactly this name, or none.
std::optional<BoxDataType> boxDataTypeFromName(const QString &name);
// Every kind, in declaration order.
const QList<BoxDataType> &boxDataTypes();

// One box item: a todo, anniversary, countdown, scene, focus mode, focus
// record or a theme's own data. A plain value: every reader gets its own copy.
//
// Times are whole milliseconds since the Unix epoch (an instant); the
// helpers below turn them into local date-times for display.
class BoxData {
public:
    using Json = nlohmann::ordered_json;

    // Metadata key (and text) of the soft-delete mark.
    static constexpr const char *deletedMark = "<~deleted~>";

    // An empty item (no uuid, no type); for containers. Real items are built
    // with the constructor below.
    BoxData();
    // Throws BoxDataError when `metadata` is neither "" nor a JSON object text.
    BoxData(QString uuid, QString type, qint64 changeTime, QString data = QString(),
            QString metadata = QStringLiteral("{}"), std::optional<qint64> startTime = std::nullopt,
            std::optional<qint64> endTime = std::nullopt, std::optional<qint64> timelineTime = std::nullopt,
            QStringList timelapseId = {}, QStringList vid = {});

    // The store's row id; 0 while the item has no row.
    qint64 id = 0;
    // The item's identity on every device.
    QString uuid;
    QStringList timelapseId;
    // JSON text whose layout depends on `type`.
    QString data;
    // The kind's name (see BoxDataType).
    QString type;
    // JSON object text of per-item attributes.
    QString metadata = QStringLiteral("{}");
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;
    // Time of the last local write.
    qint64 changeTime = 0;
    std::optional<qint64> timelineTime;
    // Three floats with a vector index; kept and passed on.
    std::optional<std::vector<float>> location;
    QStringList vid;
    // `metadata` as it was when the item was built (decoded on first look
    // for items read from the store); never stored or sent. A writer that
    // changes it encodes it back into `metadata` itself.
    BoxMetadataMap metadataMap;

    // The envelope: twelve keys in fixed order, absent values as null.
    Json toJson() const;
    // The envelope as compact JSON text (UTF-8).
    std::string toJsonText() const;
    // Builds an item from an envelope; strict about keys and JSON types.
    // Throws BoxDataError.
    static BoxData fromJson(const Json &map);

    // "" -> empty object; otherwise the text must be a JSON object.
    // Throws BoxDataError.
    static Json decodeMetadata(const QString &metadata);
    // The same from UTF-8 bytes.
    static Json decodeMetadataUtf8(QByteArrayView metadata);
    // Throws BoxDataError where decodeMetadataUtf8 would, without building
    // the object.
    static void checkMetadataUtf8(QByteArrayView metadata);

    // The plain text test the store uses for soft-deleted rows.
    bool hasDeletedMark() const { return metadata.contains(QLatin1String(deletedMark)); }

    static QDateTime toLocalDateTime(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms); }
    QDateTime startDateTime() const { return startTime ? toLocalDateTime(*startTime) : QDateTime(); }
    QDateTime endDateTime() const { return endTime ? toLocalDateTime(*endTime) : QDateTime(); }
    QDateTime changeDateTime() const { return toLocalDateTime(changeTime); }

    // Equal in every stored field (metadataMap is not compared).
    bool operator==(const BoxData &other) const;
    bool operator!=(const BoxData &other) const { return !(*this == other); }
};

// UTF-8 conversions used by every JSON writer of the store.
inline std::string toStdUtf8(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}
inline QString fromStdUtf8(const std::string &text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A float as the shortest decimal that reads back as the same float, so
// JSON texts carry 0.1 rather than 0.10000000149011612.
double shortestDouble(float value);
