#include "layout_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>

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
// One font of each registered family with its glyphs loaded, kept for the
// life of the process: while one size of a family is in use, Qt keeps the
// font file open and every further size (each text of a theme has its own)
// is made from it, instead of the file being opened and parsed again for
// each new size at a theme's first render. Never destroyed: fonts must not
// be released after the application object at exit.
QHash<QString, QFont> &kept() {
    static auto *table = new QHash<QString, QFont>;
    return *table;
}
} // namespace

QString LayoutFonts::registerFont(const QString &key, const QByteArray &bytes, const QByteArray &contentHash) {
    QString family = registered().value(contentHash);
    if (family.isEmpty()) {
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
    QFontMetricsF(font).horizontalAdvance(QStringLiteral("0123456789:. Focus 专注中休息"));
    kept().insert(family, font);
}

QString LayoutFonts::familyOf(const QString &key) { return families().value(key); }
