#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// A box item as a reference chip shows it.
struct ReferencedItem {
    QString uuid;
    QString type;        // the stored type name ("todo", "countdown", ...)
    QString description; // one-line description (every type but todo)
    QString todoContent; // a todo's "content"
    bool todoDone = false;
    QString icon;  // the type's icon (MaterialIcons glyph)
    QColor color;  // the type's colour
};

// Where item references ("<" uuid ">") are looked up and acted on. The
// process source reads the item store (BoxDataReferenceSource); tests
// install their own. Soft-deleted items must not resolve.
class BoxReferenceSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~BoxReferenceSource() override;

    static BoxReferenceSource *instance();
    // Installs `source` (not owned); nullptr restores the item store's.
    static void setInstance(BoxReferenceSource *source);

    virtual std::optional<ReferencedItem> lookup(const QString &uuid) const;
    // A tap on a todo chip: store the todo with the opposite status.
    virtual void toggleTodo(const QString &uuid);
    // A tap on any other chip: open the item.
    virtual void open(const QString &uuid);
    // The chooser of every item kind (the text-entry dialog's insert card):
    // calls `done` once with the chosen items' uuids, [] when none.
    virtual void choose(std::function<void(const QStringList &uuids)> done);

Q_SIGNALS:
    // Items changed: chips should look their items up again.
    void changed();
};

// What a rich text shows: only the plain text, only the chips, or both.
class BetterTextLinkType : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("enum only")
public:
    enum Value { OnlyText, OnlyLink, All };
    Q_ENUM(Value)
};

struct TextPiece {
    enum Kind { Plain, Chip };
    Kind kind = Plain;
    QString text; // plain text, or the reference "<uuid>" of a chip
    ReferencedItem item;
    bool operator==(const TextPiece &o) const { return kind == o.kind && text == o.text; }
};

// The pieces of a rich text holding item references.
class BetterTextSpan {
public:
    using Lookup = std::function<std::optional<ReferencedItem>(const QString &uuid)>;

    // Every "<(.*?)>" match is taken as an item id in order; resolvable ones
    // become chips (onlyLink/all), the text between them plain pieces
    // (onlyText/all); unresolvable ones stay in the text as typed; the last
    // plain piece is trimmed; empty plain pieces are dropped.
    static QList<TextPiece> process(const QString &content, BetterTextLinkType::Value linkType,
                                    const Lookup &lookup);
    // Using the installed BoxReferenceSource.
    static QList<TextPiece> process(const QString &content, BetterTextLinkType::Value linkType);

    // The chip's label: a todo's content (8 or more characters: the first 4,
    // "..." and the last 4); any other item's description without line
    // breaks, trimmed.
    static QString chipLabel(const ReferencedItem &item);
    static QString abbreviateTodo(const QString &content);
};

// A web address inside plain text (a link a rich text shows).
struct TextLink {
    int start = 0;  // index of its first UTF-16 unit in the text
    int length = 0;
    QString url;
    bool operator==(const TextLink &o) const { return start == o.start && length == o.length && url == o.url; }
};

// Web addresses in item texts: found as "http://" or "https://" (any case,
// not glued to a letter or digit before it) followed by the printable ASCII
// characters a URL is made of; the address ends at a space, a double quote,
// "<", ">" or any character outside ASCII (Chinese text often follows a link
// without a space). Closing punctuation at its end (".", ",", "!", a ")"
// without its "(", ...) is left out. Only addresses with a host count.
class TextLinks {
public:
    static QList<TextLink> find(const QString &text);
    // Whether `url` may be opened in the browser: http or https with a host.
    static bool isOpenable(const QUrl &url);
    // Opens `url` with the platform's URL launcher when it is openable;
    // false when it is not (or nothing could open it). Runs only on an
    // explicit click of the link.
    static bool open(const QString &url);
};

// The special pieces of the text field: every "<" ... ">" (from a "<" to the
// next ">") is one piece deleted as a whole; an unclosed "<" stays plain.
struct SpecialPiece {
    enum Kind { Plain, Special };
    Kind kind = Plain;
    int start = 0; // index of the first UTF-16 unit in the whole text
    QString text;
    bool operator==(const SpecialPiece &o) const { return kind == o.kind && start == o.start && text == o.text; }
};

class MySpecialTextSpanBuilder {
public:
    static QList<SpecialPiece> build(const QString &text);
};
