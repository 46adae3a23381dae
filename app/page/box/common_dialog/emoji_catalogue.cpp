/*
 * Turns the tab-separated catalogue text into read-only shared data and answers searches over it.
 * fromFile reads the bytes and fromData parses them line by line, filling the groups, the entries
 * and a case-folded copy of each entry's texts in step. loadShared has the work pool do this once
 * and hands the result to whoever awaits it. A catalogue holds either at least one entry or no
 * data at all, and isEmpty relies on that.
 */
#include "emoji_catalogue.h"

#include "app_host.h"
#include "better_localization.h"
#include "utils/work_pool.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <qcoro/qcorofuture.h>
#include <algorithm>
#include <optional>

Q_LOGGING_CATEGORY(lcEmojiCatalogue, "tarvo.box")

struct EmojiCatalogue::Data {
    QList<EmojiEntry> entries;
    QList<EmojiGroup> groups;
    // Per entry, case-folded: what a search compares.
    struct Folded {
        QStringList names;     // both names
        QStringList nameWords; // the words of both names ("flag: China" -> "flag", "china")
        QStringList keywords;  // both languages' keywords
    };
    // Runs parallel to entries: folded[i] belongs to entries[i], so an index found by search() can
    // go straight to entry().
    QList<Folded> folded;
};

EmojiCatalogue::EmojiCatalogue() = default;

EmojiCatalogue EmojiCatalogue::fromData(const QByteArray &utf8) {
    auto data = std::make_shared<Data>();
    const QList<QByteArray> lines = utf8.split('\n');
    if (lines.isEmpty() || lines.first() != "tarvo-emoji-catalogue\t1")
        return {};
    static const QRegularExpression wordBreak(QStringLiteral("[^\\p{L}\\p{N}]+"));
    const auto splitKeywords = [](const QString &field) {
        return field.isEmpty() ? QStringList() : field.split(u'|');
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        // A newline at the end of the file leaves an empty last piece after the split, so an empty
        // line is no error.
        if (line.isEmpty())
            continue;
        // The split keeps empty fields, so an entry without keywords still has its six fields.
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        if (fields.first() == u"G" && fields.size() == 2) {
            // The range starts at the next free entry index and grows with each entry line. Lines
            // G, E, E, G, E give the ranges [0, 2) and [2, 3).
            data->groups.append({fields[1], int(data->entries.size()), 0});
        } else if (fields.first() == u"E" && fields.size() == 6 && !data->groups.isEmpty() && !fields[1].isEmpty()) {
            // An entry needs a group line before it, because the last group's count is raised
            // below. Its emoji must not be empty; names and keywords may be.
            EmojiEntry e{fields[1], fields[2], fields[3], splitKeywords(fields[4]), splitKeywords(fields[5])};
            Data::Folded folded;
            folded.names = QStringList{e.name.toCaseFolded(), e.chineseName.toCaseFolded()};
            // Chinese characters count as letters for wordBreak, so a Chinese name without blanks
            // or punctuation stays one word.
            for (const QString &name : std::as_const(folded.names))
                folded.nameWords += name.split(wordBreak, Qt::SkipEmptyParts);
            for (const QString &k : e.keywords + e.chineseKeywords)
                folded.keywords << k.toCaseFolded();
            data->entries.append(std::move(e));
            data->folded.append(std::move(folded));
            ++data->groups.last().count;
        } else {
            return {};
        }
    }
    if (data->entries.isEmpty())
        return {};
    EmojiCatalogue catalogue;
    catalogue._data = std::move(data);
    return catalogue;
}

EmojiCatalogue EmojiCatalogue::fromFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcEmojiCatalogue) << "cannot read the emoji catalogue" << path << file.errorString();
        return {};
    }
    EmojiCatalogue catalogue = fromData(file.readAll());
    // Both failures give an empty catalogue; only the log tells an unreadable file from a damaged
    // one.
    if (catalogue.isEmpty())
        qCWarning(lcEmojiCatalogue) << "the emoji catalogue is damaged" << path;
    return catalogue;
}

QString EmojiCatalogue::defaultPath() {
    return QDir(AppHost::assetsDir()).filePath(QStringLiteral("emoji/emoji_catalogue.tsv"));
}

QCoro::Task<EmojiCatalogue> EmojiCatalogue::loadShared() {
    // Started once; later callers await the same read.
    static std::optional<QFuture<EmojiCatalogue>> reading;
    // The path is worked out on the calling thread, and only fromFile runs in the pool. The future
    // is kept whatever it yields, so after a failed read later callers get the same empty
    // catalogue.
    if (!reading)
        reading = WorkPool::run([path = defaultPath()] { return fromFile(path); });
    const QFuture<EmojiCatalogue> future = *reading;
    co_return co_await future;
}

bool EmojiCatalogue::isEmpty() const { return !_data; }

int EmojiCatalogue::size() const { return _data ? int(_data->entries.size()) : 0; }

// Needs a catalogue that is not empty and an index in [0, size()). The reference lives as long as
// some copy of the catalogue holds the data.
const EmojiEntry &EmojiCatalogue::entry(int index) const { return _data->entries.at(index); }

QList<EmojiGroup> EmojiCatalogue::groups() const { return _data ? _data->groups : QList<EmojiGroup>(); }

// Puts each entry in the first rank it matches, so no index appears twice. For "flag: China", the
// query "flag: china" gives rank 0, "chi" rank 1 through the word "china", and "hin" rank 3.
QList<int> EmojiCatalogue::search(const QString &query) const {
    const QString needle = query.trimmed().toCaseFolded();
    if (!_data || needle.isEmpty())
        return {};
    const auto anyStartsWith = [&needle](const QStringList &texts) {
        return std::any_of(texts.begin(), texts.end(), [&needle](const QString &t) { return t.startsWith(needle); });
    };
    const auto anyContains = [&needle](const QStringList &texts) {
        return std::any_of(texts.begin(), texts.end(), [&needle](const QString &t) { return t.contains(needle); });
    };
    // 0: a whole name; 1: the start of a name or of one of its words;
    // 2: the start of a keyword; 3: anywhere in a name or keyword.
    QList<int> ranked[4];
    for (int i = 0; i < _data->folded.size(); ++i) {
        const Data::Folded &f = _data->folded[i];
        // On a string list, contains() compares whole strings, so this asks whether a name equals
        // the query.
        if (f.names.contains(needle))
            ranked[0].append(i);
        else if (anyStartsWith(f.names) || anyStartsWith(f.nameWords))
            ranked[1].append(i);
        else if (anyStartsWith(f.keywords))
            ranked[2].append(i);
        else if (anyContains(f.names) || anyContains(f.keywords))
            ranked[3].append(i);
    }
    return ranked[0] + ranked[1] + ranked[2] + ranked[3];
}

QString EmojiGroup::name() const {
    if (key == u"smileys-emotion")
        return i18n(QStringLiteral("笑脸与情感"));
    if (key == u"people-body")
        return i18n(QStringLiteral("人物与身体"));
    if (key == u"animals-nature")
        return i18n(QStringLiteral("动物与自然"));
    if (key == u"food-drink")
        return i18n(QStringLiteral("食物与饮料"));
    if (key == u"travel-places")
        return i18n(QStringLiteral("旅行与地点"));
    if (key == u"activities")
        return i18n(QStringLiteral("活动"));
    if (key == u"objects")
        return i18n(QStringLiteral("物品"));
    if (key == u"symbols")
        return i18n(QStringLiteral("符号"));
    if (key == u"flags")
        return i18n(QStringLiteral("旗帜"));
    // A key without a translation here is shown as it is.
    return key;
}
