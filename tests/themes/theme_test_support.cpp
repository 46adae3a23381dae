#include "theme_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUuid>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "utils/clock.h"
#include "utils/qml_component.h"

bool writeZip(const QString &path, const QList<ZipEntry> &entries) {
    QDir().mkpath(QFileInfo(path).path());
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const ZipEntry &entry : entries) {
        QuaZipNewInfo info(entry.name);
        // The high 16 bits of the external attributes carry the Unix mode, which is how an entry
        // becomes a symlink, folder or regular file. Folders also set 0x10, the DOS directory bit.
        if (entry.kind == ZipEntry::link)
            info.externalAttr = quint32(0120777) << 16;
        else if (entry.kind == ZipEntry::folder)
            info.externalAttr = (quint32(0040755) << 16) | 0x10;
        else
            info.externalAttr = quint32(0100644) << 16;
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, info))
            return false;
        if (!entry.data.isEmpty() && out.write(entry.data) != entry.data.size())
            return false;
        // Closing finishes the entry, so its error code is read only afterwards. The same order
        // applies to the archive below, whose central directory is written on close.
        out.close();
        if (out.getZipError() != 0)
            return false;
    }
    zip.close();
    return zip.getZipError() == 0;
}

// Extra entries follow the generated info.json and are not merged with it, so another info.json in
// extra adds a second entry instead of replacing the first.
bool writeThemePackage(const QString &path, const QString &id, const QList<ZipEntry> &extra) {
    Json info = Json::object();
    info["id"] = id.toStdString();
    info["name"] = "Test theme";
    info["sceneRenderVersion"] = 2;
    QList<ZipEntry> entries{{QStringLiteral("info.json"), QByteArray::fromStdString(info.dump())}};
    entries += extra;
    return writeZip(path, entries);
}

// A file that can't be opened and an empty file both give an empty array.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

FakeFocusPage::FakeFocusPage(int width, int height) : _qml(new QQmlEngine), _window(new QQuickWindow) {
    // The app's QML modules (the web view's toolbar imports several).
    _qml->addImportPath(QStringLiteral("qrc:/qt/qml"));
    _window->resize(width, height);
    // The page's engine finds the app's modules, as the app's engine does.
    QmlComponent::addImportPath(_qml.get());
    QQmlComponent component(_qml.get());
    component.setData("import QtQuick\nItem {}", QUrl());
    _root = qobject_cast<QQuickItem *>(component.create());
    if (!_root)
        qFatal("fake focus page: %s", qPrintable(component.errorString()));
    // This sets the visual parent only, not QObject ownership, which is why the destructor deletes
    // the root itself.
    _root->setParentItem(_window->contentItem());
    _root->setSize(QSizeF(width, height));
}

// The root item goes first, while the window showing it and the engine that created it still
// exist.
FakeFocusPage::~FakeFocusPage() {
    delete _root;
    _window.reset();
    _qml.reset();
}

// Counts every call, including null or the same item again. A replaced item is detached but not
// deleted, and the new one gets the root's size once, with no binding to later resizes.
void FakeFocusPage::setSceneWidget(QQuickItem *item) {
    ++sceneWidgetChanges;
    if (sceneWidget && sceneWidget != item)
        sceneWidget->setParentItem(nullptr);
    sceneWidget = item;
    if (item) {
        item->setParentItem(_root);
        item->setSize(_root->size());
    }
}

// Keeps the latest colour and callbacks for tests to inspect or invoke. The returned item has no
// parent, so the caller must place and own it.
QQuickItem *FakeFocusPage::createFloatingFocusWidget(const QColor &color, const FloatingFocusCallbacks &callbacks) {
    floatingColour = color;
    floatingCallbacks = callbacks;
    auto *item = new QQuickItem;
    item->setObjectName(QStringLiteral("floatingFocusWidget"));
    return item;
}

// Each work entry lasts until the next entry starts, and a final work entry counts as still
// running. With work at 1000, another type at 4000, work at 6000 and the clock at 7500, the total
// is 3000 + 1500 = 4500, or 3000 with excludeRunning.
qint64 FakeFocusAccess::currentTotalTime(const Json &process, bool excludeRunning) const {
    qint64 total = 0;
    if (!process.is_array())
        return 0;
    for (size_t i = 0; i < process.size(); ++i) {
        const Json &entry = process[i];
        if (!entry.is_object() || entry.value("type", std::string()) != "work")
            continue;
        const qint64 start = entry.value("time", qint64(0));
        // A next entry without a time falls back to start, adding zero.
        if (i + 1 < process.size())
            total += process[i + 1].value("time", start) - start;
        else if (!excludeRunning)
            total += Clock::instance()->nowMs() - start;
    }
    return total;
}

QCoro::Task<std::optional<ThemeItemStore::Item>> MemoryItemStore::get(QString uuid) {
    for (const Item &item : items)
        if (item["uuid"] == uuid.toStdString() && !isDeleted(item))
            co_return item;
    co_return std::nullopt;
}

QCoro::Task<QList<ThemeItemStore::Item>> MemoryItemStore::getByTypes(QStringList types) {
    QList<Item> found;
    for (const Item &item : items)
        if (types.contains(QString::fromStdString(item["type"].get<std::string>())) && !isDeleted(item))
            found.append(item);
    co_return found;
}

// Matches a case-sensitive substring of the serialized data, so text must follow its exact
// spelling and spacing.
QCoro::Task<QList<ThemeItemStore::Item>> MemoryItemStore::getByTypeWithDataContaining(QString type, QString text) {
    QList<Item> found;
    for (const Item &item : items)
        if (item["type"] == type.toStdString() && !isDeleted(item) &&
            QString::fromStdString(item["data"].get<std::string>()).contains(text))
            found.append(item);
    co_return found;
}

QCoro::Task<QList<ThemeItemStore::Item>> MemoryItemStore::getByTypeEndingBetween(QString type, qint64 fromMs, qint64 toMs) {
    QList<Item> found;
    for (const Item &item : items) {
        if (item["type"] != type.toStdString() || isDeleted(item) || !item["endTime"].is_number())
            continue;
        const qint64 end = item["endTime"].get<qint64>();
        // Both bounds are inclusive: 100 to 200 accepts 100 and 200 but not 201.
        if (end >= fromMs && end <= toMs)
            found.append(item);
    }
    co_return found;
}

// Keeps one record per uuid, and overwrites even a deleted one. It neither stamps the time nor
// emits changed, so records can be seeded silently.
void MemoryItemStore::put(const Item &item) {
    for (Item &stored : items) {
        if (stored["uuid"] == item["uuid"]) {
            stored = item;
            return;
        }
    }
    items.append(item);
}

QCoro::Task<> MemoryItemStore::set(Item item) {
    item["changeTime"] = Clock::instance()->nowMs();
    put(item);
    ++sets;
    // Emitted after the record is stored, so a directly connected listener that queries sees the
    // new value.
    Q_EMIT changed();
    co_return;
}

// Only the uuid of the argument matters; the mark goes into the stored copy. A second delete finds
// no live record and returns false without a signal.
QCoro::Task<bool> MemoryItemStore::del(Item item) {
    for (Item &stored : items) {
        if (stored["uuid"] == item["uuid"] && !isDeleted(stored)) {
            // With exceptions off, unparsable metadata yields a non-object, which is replaced by
            // an empty one before marking.
            Json metadata = Json::parse(stored["metadata"].get<std::string>(), nullptr, false);
            if (!metadata.is_object())
                metadata = Json::object();
            metadata["<~deleted~>"] = true;
            stored["metadata"] = metadata.dump();
            Q_EMIT changed();
            co_return true;
        }
    }
    co_return false;
}

QList<ThemeItemStore::Item> MemoryItemStore::itemsOfType(const QString &type, bool includeDeleted) const {
    QList<Item> found;
    for (const Item &item : items)
        if (item["type"] == type.toStdString() && (includeDeleted || !isDeleted(item)))
            found.append(item);
    return found;
}

// Searches the raw text, so metadata must be a string but need not be valid JSON.
bool MemoryItemStore::isDeleted(const Item &item) {
    return QString::fromStdString(item["metadata"].get<std::string>()).contains(QLatin1String("<~deleted~>"));
}

ThemeItemStore::Item MemoryItemStore::makeItem(const QString &type, const QString &uuid, const Json &data,
                                               std::optional<qint64> endTime) {
    Item item = Item::object();
    item["id"] = 0;
    item["uuid"] = uuid.toStdString();
    item["timelapseId"] = Json::array();
    // A string is stored verbatim, letting a test supply malformed data; other values are
    // serialized.
    item["data"] = data.is_string() ? data.get<std::string>() : data.dump();
    item["type"] = type.toStdString();
    item["metadata"] = "{}";
    item["startTime"] = nullptr;
    item["endTime"] = endTime ? Json(*endTime) : Json(nullptr);
    item["changeTime"] = Clock::instance()->nowMs();
    item["timelineTime"] = nullptr;
    item["location"] = nullptr;
    item["vid"] = Json::array();
    return item;
}
