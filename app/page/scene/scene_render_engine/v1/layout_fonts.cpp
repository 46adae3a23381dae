#include "layout_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QHash>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

#include "page/scene/scene_render_engine/themes_log.h"

namespace {
QHash<QString, QString> &families() {
    static QHash<QString, QString> table;
    return table;
}
// Registered file contents (by hash) and the family each gave.
QHash<QByteArray, QString> &registered() {
    static QHash<QByteArray, QString> table;
    return table;
}
// The fonts of each kept family with their glyphs loaded (the family's own
// and the fallbacks its sample text took glyphs from), held for the life
// of the process: while one size of a font is in use, Qt keeps its file
// open and every further size (each text of a theme has its own) is made
// from it, instead of the file being opened and parsed again for each new
// size at a theme's first render. Held as raw fonts, which keep their font
// loaded when Qt empties its font cache (it does whenever a font is
// registered, as a theme's own fonts are after the shared ones were kept).
// Never destroyed: fonts must not be released after the application
// object at exit.
QHash<QString, QList<QRawFont>> &kept() {
    static auto *table = new QHash<QString, QList<QRawFont>>;
    return *table;
}
} // namespace

QString LayoutFonts::registerFont(const QString &key, const QByteArray &bytes, const QByteArray &contentHash) {
    QString family = registered().value(contentHash);
    if (family.isEmpty()) {
        // Qt Quick takes the font database's change signal as a sign that
        // the fonts of texts already shown may have changed: at the next
        // frame it drops every loaded font and lays out every text of the
        // window again, those the theme's first render just made included.
        // A theme's own font is new to the process and no text shown yet
        // names it, so the signal is held back.
        const QSignalBlocker quiet(qGuiApp);
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (names.isEmpty()) {
            qCWarning(lcThemes).noquote() << "the theme font" << key << "is not a font Qt can use";
            return {};
        }
        family = names.first();
        registered().insert(contentHash, family);
        keep(family);
    }
    families().insert(key, family);
    return family;
}

void LayoutFonts::keep(const QString &family) {
    if (family.isEmpty() || kept().contains(family))
        return;
    QFont font(family);
    font.setPixelSize(16);
    // Layout themes show digits, Latin and Chinese texts (the period names)
    // in their fonts; shaping a sample of each loads the font and the
    // fallbacks of its family for both scripts.
    QTextLayout sample(QStringLiteral("0123456789:. Focus 专注中休息"), font);
    sample.beginLayout();
    sample.createLine();
    sample.endLayout();
    QList<QRawFont> fonts;
    for (const QGlyphRun &run : sample.glyphRuns())
        fonts.append(run.rawFont());
    kept().insert(family, fonts);
}

void LayoutFonts::prepare(const QFont &font, const QString &text) {
    // The height of a line (every text view's, also an empty one's) loads
    // the font itself; laying out the text loads the fallbacks it needs.
    QFontMetricsF(font).height();
    if (text.isEmpty())
        return;
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

QString LayoutFonts::familyOf(const QString &key) { return families().value(key); }
