/*
 * Parses translation files into pairs of source and text, merges them per language into one table,
 * and picks the text for a language tag and, for counted texts, a number. The parsers leave the
 * table alone: their pairs reach it through merge(). A lookup first settles the language in
 * lookupLanguage() and then fetches the text with exact(). Tags are compared as plain strings, so
 * both the merged tags and the requested one must be in the form normalizeTag() gives.
 */
#include "translation_set.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

// "zh_hans_cn" splits into "zh", "hans" and "cn"; the four-letter second part becomes "Hans" and
// the result is "zh-Hans-CN". Parts after the third are kept as they are.
QString TranslationSet::normalizeTag(const QString &tag) {
    QString cleaned = tag;
    cleaned.remove(QLatin1Char(' '));
    cleaned.replace(QLatin1Char('_'), QLatin1Char('-'));
    QStringList parts = cleaned.split(QLatin1Char('-'));
    if (parts.isEmpty())
        return cleaned;
    parts[0] = parts[0].toLower();
    if (parts.size() > 1) {
        if (parts[1].size() == 4)
            parts[1] = parts[1].left(1).toUpper() + parts[1].mid(1).toLower();
        else
            parts[1] = parts[1].toUpper();
    }
    if (parts.size() > 2)
        parts[2] = parts[2].toUpper();
    return parts.join(QLatin1Char('-'));
}

// Expects a bare file name, since a folder would become part of the tag. "en_US.json" and
// "en-US.po" both give "en-US", so their entries belong to the same language.
QString TranslationSet::languageOfFile(const QString &fileName) {
    return normalizeTag(fileName.section(QLatin1Char('.'), 0, 0));
}

// Pairs read before a bad value stay in `entries` when this returns false, so the caller has to
// drop the list then. Empty texts are kept, unlike in parsePo().
bool TranslationSet::parseJson(const QByteArray &content, QList<QPair<QString, QString>> &entries, QString &error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                             : QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) {
            error = QStringLiteral("the value of \"%1\" is not text").arg(it.key());
            return false;
        }
        entries.append({it.key(), it.value().toString()});
    }
    return true;
}

namespace {

// The content of one quoted PO string with its escapes resolved.
bool unquotePo(QStringView line, QString &out) {
    line = line.trimmed();
    if (line.size() < 2 || !line.startsWith(u'"') || !line.endsWith(u'"'))
        return false;
    // Takes what lies between the outer quotes and appends it to `out`, which is how a text split
    // over several quoted lines is joined.
    for (qsizetype i = 1; i < line.size() - 1; ++i) {
        QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size() - 1) {
            const QChar next = line[++i];
            switch (next.unicode()) {
            case 'n': out += u'\n'; break;
            case 't': out += u'\t'; break;
            case 'r': out += u'\r'; break;
            default: out += next; break;
            }
        } else {
            out += c;
        }
    }
    return true;
}

} // namespace

// Reads line by line. `current` points at the text that a bare quoted line continues, and is null
// while such lines belong to something skipped. An entry is stored when flush() runs: at a blank
// line, a msgctxt, a msgid after a msgstr, or the end of the content.
bool TranslationSet::parsePo(const QByteArray &content, QList<QPair<QString, QString>> &entries, QString &error) {
    QString id, str, *current = nullptr;
    bool hasId = false, hasStr = false;
    auto flush = [&] {
        // The PO header has an empty msgid and an untranslated entry an empty msgstr. Dropping the
        // latter lets lookup() fall back to another language.
        if (hasId && hasStr && !id.isEmpty() && !str.isEmpty())
            entries.append({id, str});
        id.clear();
        str.clear();
        hasId = hasStr = false;
        current = nullptr;
    };
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (line.startsWith(u'#'))
            continue;
        // The context is not kept, so entries that differ only in it share one source, and the
        // later one wins in merge().
        if (line.startsWith(QLatin1String("msgctxt"))) {
            flush();
            current = nullptr;
            continue;
        }
        if (line.startsWith(QLatin1String("msgid_plural")) || line.startsWith(QLatin1String("msgstr["))) {
            current = nullptr; // plural forms are not used by the app
            continue;
        }
        QString *target = nullptr;
        QStringView rest;
        if (line.startsWith(QLatin1String("msgid "))) {
            // Without this, an entry that follows with no blank line between would be appended to
            // the previous one.
            if (hasStr)
                flush();
            hasId = true;
            target = &id;
            rest = QStringView(line).mid(6);
        } else if (line.startsWith(QLatin1String("msgstr "))) {
            hasStr = true;
            target = &str;
            rest = QStringView(line).mid(7);
        } else if (line.startsWith(u'"')) {
            target = current;
            rest = line;
            if (!target)
                continue;
        } else {
            error = QStringLiteral("line %1 is not PO syntax").arg(n + 1);
            return false;
        }
        if (!unquotePo(rest, *target)) {
            error = QStringLiteral("line %1 has a broken string").arg(n + 1);
            return false;
        }
        current = target;
    }
    flush();
    return true;
}

// A text for a language that is already there is replaced in its place, so the language order that
// lookupLanguage() relies on does not change.
void TranslationSet::merge(const QString &language, const QList<QPair<QString, QString>> &entries) {
    for (const auto &[source, text] : entries) {
        auto &languages = _entries[source];
        bool replaced = false;
        for (auto &pair : languages) {
            if (pair.first == language) {
                pair.second = text;
                replaced = true;
            }
        }
        if (!replaced)
            languages.append({language, text});
    }
}

QString TranslationSet::exact(const QString &source, const QString &language) const {
    const auto it = _entries.constFind(source);
    if (it == _entries.constEnd())
        return {};
    for (const auto &pair : *it)
        if (pair.first == language)
            return pair.second;
    return {};
}

QString TranslationSet::lookup(const QString &source, const QString &tag) const {
    const QString language = lookupLanguage(source, tag);
    return language.isEmpty() ? source : exact(source, language);
}

QString TranslationSet::lookupLanguage(const QString &source, const QString &tag) const {
    const auto it = _entries.constFind(source);
    if (it == _entries.constEnd())
        return {};
    const auto &languages = *it;
    auto has = [&languages](const QString &language) {
        for (const auto &pair : languages)
            if (pair.first == language)
                return true;
        return false;
    };
    const QStringList parts = tag.split(QLatin1Char('-'));
    // The tag itself, then shorter forms of it.
    for (qsizetype k = parts.size(); k >= 1; --k) {
        const QString shorter = parts.mid(0, k).join(QLatin1Char('-'));
        if (has(shorter))
            return shorter;
    }
    // The first language that shares the most leading parts.
    for (qsizetype k = parts.size(); k >= 1; --k) {
        // For "en-GB" with texts in "zh-CN" and "en-US", nothing matches at two parts; at one part
        // "en" matches and "en-US" is taken. Among equals, the language merged first for this
        // source wins.
        for (const auto &pair : languages) {
            const QStringList other = pair.first.split(QLatin1Char('-'));
            if (other.size() >= k && other.mid(0, k) == parts.mid(0, k))
                return pair.first;
        }
    }
    if (has(QStringLiteral("en-US")))
        return QStringLiteral("en-US");
    return {};
}

bool TranslationSet::isOneForm(const QString &language, qint64 count) {
    // The sign is dropped, so -1 takes the same form as 1.
    const qint64 n = count < 0 ? -count : count;
    const QString base = language.section(QLatin1Char('-'), 0, 0).toLower();
    // Languages whose counted words have one form only.
    static const QStringList noForms{QStringLiteral("zh"), QStringLiteral("ja"), QStringLiteral("ko"),
                                     QStringLiteral("vi"), QStringLiteral("th"), QStringLiteral("id"),
                                     QStringLiteral("ms"), QStringLiteral("lo"), QStringLiteral("my")};
    if (noForms.contains(base))
        return false;
    // Languages that count 0 with 1.
    if (base == QLatin1String("fr") || (base == QLatin1String("pt") && language != QLatin1String("pt-PT")))
        return n <= 1;
    return n == 1;
}

// The general entry decides the language, so both forms come from the same one. With "en-US" and
// count 1 the "#one" entry is tried first, and the general text is used when that is null; count 5
// goes straight to the general text.
QString TranslationSet::lookupCount(const QString &source, const QString &tag, qint64 count) const {
    const QString language = lookupLanguage(source, tag);
    if (language.isEmpty())
        return source;
    if (isOneForm(language, count)) {
        const QString one = exact(source + QLatin1String(kOneFormSuffix), language);
        if (!one.isNull())
            return one;
    }
    return exact(source, language);
}
