#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Every source text (the Chinese text the code writes) with its texts in
// each language, merged from the translation files. Languages of one entry
// keep the order in which their files were merged.
class TranslationSet {
public:
    // Language tag normal form: blanks removed, "_" to "-", first part lower
    // case, second upper case unless it has four letters (a script: first
    // letter capital), third upper case. "zh_cn" -> "zh-CN".
    static QString normalizeTag(const QString &tag);
    // The language of a translation file: its name up to the first ".", in
    // normal form.
    static QString languageOfFile(const QString &fileName);

    // Parses one file's content; false with `error` set when it cannot be
    // decoded or holds a value that is not text.
    static bool parseJson(const QByteArray &content, QList<QPair<QString, QString>> &entries, QString &error);
    static bool parsePo(const QByteArray &content, QList<QPair<QString, QString>> &entries, QString &error);

    void merge(const QString &language, const QList<QPair<QString, QString>> &entries);
    void clear() { _entries.clear(); }
    bool isEmpty() const { return _entries.isEmpty(); }
    bool contains(const QString &source) const { return _entries.contains(source); }
    // The text of `source` in `language`, exactly (no fallback); null when
    // absent.
    QString exact(const QString &source, const QString &language) const;

    // The text for `tag` by the fallback order: the tag, the tag cut shorter,
    // the first language sharing the most leading parts, "en-US", the source.
    QString lookup(const QString &source, const QString &tag) const;
    // The language whose text lookup() gives; "" when it gives the source.
    QString lookupLanguage(const QString &source, const QString &tag) const;

    // Counted texts ("共 %n 项任务"): an entry holds the general form of its
    // language; where the language has a form for one ("%n task"), the entry
    // of the source followed by "#one" holds it ("共 %n 项任务#one").
    static constexpr const char *kOneFormSuffix = "#one";
    // Whether `language` writes `count` with its form for one (English 1,
    // French 0 and 1; never in Chinese).
    static bool isOneForm(const QString &language, qint64 count);
    // The text for `tag` and `count`, in the language lookup() picks: its
    // form for one when the count takes it and the language has it, else
    // the general form. "%n" is left in.
    QString lookupCount(const QString &source, const QString &tag, qint64 count) const;

private:
    QHash<QString, QList<QPair<QString, QString>>> _entries; // source -> [(language, text)]
};
