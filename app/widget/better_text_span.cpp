/*
 * Finds the special parts of item texts: references to other items, the field's bracketed pieces
 * and web addresses. References are resolved through the installed BoxReferenceSource, or the item
 * store's when none is installed, and become chips carrying the item found. The field's pieces are
 * cut by brackets alone, without any lookup, while web addresses pass the same check when found
 * and again when opened.
 */
#include "better_text_span.h"

#include "box_data_reference_source.h"

#include <QDesktopServices>
#include <QRegularExpression>

#include "plugin_registry.h"
#include "url_launcher_service.h"
#include "widget_log.h"

namespace {
// Null means that the item store's source is in use.
BoxReferenceSource *g_source = nullptr;
}

BoxReferenceSource::~BoxReferenceSource() {
    // An installed source that is destroyed uninstalls itself, so instance() falls back to the
    // store instead of returning a dead pointer.
    if (g_source == this)
        g_source = nullptr;
}

BoxReferenceSource *BoxReferenceSource::instance() {
    // The item store's source unless another one is installed.
    static BoxReferenceSource *store = new BoxDataReferenceSource();
    return g_source ? g_source : store;
}

void BoxReferenceSource::setInstance(BoxReferenceSource *source) {
    g_source = source;
    // Emitted by the source now in use, not by the one it replaces.
    Q_EMIT instance()->changed();
}

std::optional<ReferencedItem> BoxReferenceSource::lookup(const QString &) const { return std::nullopt; }
void BoxReferenceSource::toggleTodo(const QString &) {}
void BoxReferenceSource::open(const QString &) {}
// The base class has nothing to choose from, but still answers so that the caller is not left
// waiting.
void BoxReferenceSource::choose(std::function<void(const QStringList &)> done) {
    if (done)
        done({});
}

QList<TextPiece> BetterTextSpan::process(const QString &content, BetterTextLinkType::Value linkType) {
    const BoxReferenceSource *source = BoxReferenceSource::instance();
    // The plain pointer is enough because the lookup runs only during this call.
    return process(content, linkType, [source](const QString &uuid) { return source->lookup(uuid); });
}

// Walks the matches while `rest` holds the text not yet turned into pieces. With All and a known
// u1, "Buy <u1> now " gives plain "Buy ", the chip "<u1>" and plain "now".
QList<TextPiece> BetterTextSpan::process(const QString &content, BetterTextLinkType::Value linkType,
                                         const Lookup &lookup) {
    static const QRegularExpression pattern(QStringLiteral("<(.*?)>"));
    const bool withText = linkType == BetterTextLinkType::OnlyText || linkType == BetterTextLinkType::All;
    const bool withLinks = linkType == BetterTextLinkType::OnlyLink || linkType == BetterTextLinkType::All;
    QList<TextPiece> pieces;
    auto addPlain = [&pieces](const QString &text) {
        if (!text.isEmpty())
            pieces.append({TextPiece::Plain, text, {}});
    };

    QString rest = content;
    auto it = pattern.globalMatch(content);
    while (it.hasNext()) {
        const QString id = it.next().captured(1);
        const std::optional<ReferencedItem> item = lookup ? lookup(id) : std::nullopt;
        // `rest` is not advanced, so an unknown reference becomes part of the next plain piece as
        // typed.
        if (!item)
            continue;
        const QString reference = QLatin1Char('<') + id + QLatin1Char('>');
        const qsizetype p = rest.indexOf(reference);
        if (withText)
            addPlain(rest.left(p < 0 ? 0 : p));
        if (withLinks) {
            TextPiece chip{TextPiece::Chip, reference, *item};
            // Set here so that the chip has its id even if the lookup left it blank.
            chip.item.uuid = id;
            pieces.append(chip);
        }
        // Skips the id and its two brackets. This happens even when only links are wanted, to keep
        // `rest` in step with the matches.
        rest = rest.mid(std::min<qsizetype>(p + id.size() + 2, rest.size()));
    }
    if (withText)
        addPlain(rest.trimmed());
    return pieces;
}

QString BetterTextSpan::abbreviateTodo(const QString &content) {
    // Seven characters stay whole; "abcdefgh" becomes "abcd...efgh".
    if (content.size() >= 8)
        return content.left(4) + QStringLiteral("...") + content.right(4);
    return content;
}

QString BetterTextSpan::chipLabel(const ReferencedItem &item) {
    if (item.type == QLatin1String("todo"))
        return abbreviateTodo(item.todoContent);
    QString description = item.description;
    // Line breaks are removed, not replaced by spaces: "a", a break and "b" read "ab".
    description.remove(QLatin1Char('\n'));
    description.remove(QLatin1Char('\r'));
    return description.trimmed();
}

// One pass that switches between outside and inside a bracket. "a<b>c" gives plain "a" at 0,
// special "<b>" at 1 and plain "c" at 4. The pieces joined in order give the text back, and the
// list is never empty: empty text yields one empty plain piece.
QList<SpecialPiece> MySpecialTextSpanBuilder::build(const QString &text) {
    if (text.isEmpty())
        return {SpecialPiece{SpecialPiece::Plain, 0, QString()}};
    QList<SpecialPiece> pieces;
    QString buffer;
    int bufferStart = 0;
    bool open = false;
    int openAt = 0;
    QString content;
    for (int i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        buffer.append(unit);
        if (!open) {
            if (buffer.endsWith(QLatin1Char('<'))) {
                open = true;
                openAt = i;
                content = QStringLiteral("<");
                if (buffer.size() > 1)
                    pieces.append({SpecialPiece::Plain, bufferStart, buffer.left(buffer.size() - 1)});
                buffer.clear();
            }
        } else {
            // A second "<" in here is ordinary content, so "<a<b>" is one special piece.
            content.append(unit);
            if (buffer.endsWith(QLatin1Char('>'))) {
                pieces.append({SpecialPiece::Special, openAt, content});
                open = false;
                content.clear();
                buffer.clear();
                bufferStart = i + 1;
            }
        }
    }
    // `content` holds everything from the unclosed "<" to the end.
    if (open)
        pieces.append({SpecialPiece::Plain, openAt, content});
    else if (!buffer.isEmpty())
        pieces.append({SpecialPiece::Plain, bufferStart, buffer});
    return pieces;
}

QList<TextLink> TextLinks::find(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![A-Za-z0-9])https?://[!#-;=?-~]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<TextLink> links;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QString url = match.captured();
        // Punctuation that closes the sentence, not the address.
        while (!url.isEmpty()) {
            // Only the end is trimmed, so the match's start stays right. An ending "x_(y))." loses
            // the full stop, then one ")" because two close and one opens, and stops at the
            // balanced "x_(y)".
            const QChar last = url.back();
            if (QStringLiteral(".,;:!?'*").contains(last)) {
                url.chop(1);
                continue;
            }
            const QChar open = last == QLatin1Char(')')   ? QLatin1Char('(')
                               : last == QLatin1Char(']') ? QLatin1Char('[')
                               : last == QLatin1Char('}') ? QLatin1Char('{')
                                                          : QChar();
            if (!open.isNull() && url.count(open) < url.count(last)) {
                url.chop(1);
                continue;
            }
            break;
        }
        if (!isOpenable(QUrl(url, QUrl::StrictMode)))
            continue;
        links.append({int(match.capturedStart()), int(url.size()), url});
    }
    return links;
}

bool TextLinks::isOpenable(const QUrl &url) {
    // QUrl stores the scheme in lower case, so "HTTPS" in the text passes as well.
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool TextLinks::open(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!isOpenable(url)) {
        qCWarning(lcWidget) << "a link that is not a web address is not opened";
        return false;
    }
    // A registered launcher's answer is final: when it reports failure, the desktop service is not
    // tried.
    if (auto *launcher = PluginRegistry::instance()->find<UrlLauncherService>())
        return launcher->openUrl(url);
    return QDesktopServices::openUrl(url);
}
