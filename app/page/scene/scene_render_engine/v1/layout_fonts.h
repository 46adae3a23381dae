#pragma once

#include <QByteArray>
#include <QString>

class QFont;

// The fonts of layout themes. A theme's font is known by the key
// "<theme id>\<name>" and drawn with the family that Qt reports for the
// registered file. The same file content is registered once per process.
class LayoutFonts {
public:
    // Registers `bytes` (a font file) for `key`; returns the family, or ""
    // when the bytes are no font Qt can use.
    static QString registerFont(const QString &key, const QByteArray &bytes, const QByteArray &contentHash);
    // Loads `family` (its glyphs for Latin and Chinese text, with the
    // fallback fonts the Chinese glyphs come from) and keeps it loaded for
    // the life of the process, so that texts in any size of it are made
    // without opening and parsing font files. Done while a theme loads,
    // for its own fonts and the shared ones its layout names.
    static void keep(const QString &family);
    // Loads `font` in this thread's font cache, with the fallback fonts
    // that `text` takes glyphs from, as a text view in that font and text
    // would at its first layout. Done just before a theme's first render
    // for the texts it shows, after the theme's fonts were registered
    // (which empties that cache); the views made next then find every
    // font loaded.
    static void prepare(const QFont &font, const QString &text);
    // The family registered for `key`, or "".
    static QString familyOf(const QString &key);
    static QString keyOf(const QString &themeId, const QString &name) { return themeId + QLatin1Char('\\') + name; }
};
