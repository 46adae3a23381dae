#include "layout_fonts.h"

#include <QFontDatabase>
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
    }
    families().insert(key, family);
    return family;
}

QString LayoutFonts::familyOf(const QString &key) { return families().value(key); }
