#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

// One emoji of the picker with its names and keywords in both languages.
struct EmojiEntry {
    QString emoji;
    QString name;        // "grinning face"
    QString chineseName; // "嘿嘿"
    QStringList keywords;
    QStringList chineseKeywords;
};

// A group of the picker's category bar: its emojis are the catalogue's
// entries [first, first + count).
struct EmojiGroup {
    QString key; // "smileys-emotion", "people-body", ..., "flags"
    int first = 0;
    int count = 0;

    // The group's name in the current language.
    QString name() const;
};

// The emoji picker's catalogue: groups in order, each with its emojis in
// order (no skin-tone variants), read from assets/emoji/emoji_catalogue.tsv,
// which tools/make_emoji_catalogue.mjs generates at build time. Copies share
// the read data.
class EmojiCatalogue {
public:
    EmojiCatalogue();

    // Reads the file's text; a wrong header or a malformed line gives an
    // empty catalogue.
    static EmojiCatalogue fromData(const QByteArray &utf8);
    static EmojiCatalogue fromFile(const QString &path);
    static QString defaultPath();
    // The app's catalogue, read once off the UI thread; every later call
    // (from the UI thread) gets the same one.
    static QCoro::Task<EmojiCatalogue> loadShared();

    bool isEmpty() const;
    int size() const;
    const EmojiEntry &entry(int index) const;
    QList<EmojiGroup> groups() const;

    // Indexes of the entries whose name or a keyword, in either language,
    // contains the query (case-insensitive, blanks around it ignored): first
    // those with the query as a whole name, then those with a name or a
    // word of a name starting with it, then a keyword starting with it,
    // then the rest, each in catalogue order. An empty query finds nothing.
    QList<int> search(const QString &query) const;

private:
    struct Data;
    std::shared_ptr<const Data> _data;
};
