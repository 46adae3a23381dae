/*
 * Keeps one process-wide theme object, reached from C++ through instance and from QML through
 * create. install compares new data with the held data, stores it and only then signals, so
 * listeners read the new values.
 */
#include "better_theme.h"

#include <QHashFunctions>
#include <QJSEngine>
#include <QQmlEngine>

#include "back_button_type.h"

// Covers just the two fields operator== compares, so equal data hash alike.
size_t qHash(const BetterThemeData &data, size_t seed) {
    return (::qHash(data.accentColor.rgba(), seed)) ^ ::qHash(reinterpret_cast<quintptr>(data.getFrameMargin), seed);
}

BetterTheme *BetterTheme::instance() {
    static BetterTheme *theme = new BetterTheme();
    return theme;
}

BetterTheme *BetterTheme::create(QQmlEngine *, QJSEngine *) {
    BetterTheme *theme = instance();
    // Without this the QML engine could delete the object the static pointer still holds.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

void BetterTheme::install(const BetterThemeData &data) {
    BetterTheme *theme = instance();
    const bool notify = data != theme->_data;
    // operator== skips the texts, so they are compared here, while the old ones are still held.
    const bool relabel = data.backText != theme->_data.backText || data.doneText != theme->_data.doneText ||
                         data.cancelText != theme->_data.cancelText;
    theme->_data = data;
    if (relabel)
        ++theme->_labelsRevision;
    if (notify)
        Q_EMIT theme->dataChanged();
    if (relabel)
        Q_EMIT theme->labelsChanged();
}

QString BetterTheme::backButtonLabel(int type) const {
    switch (type) {
    case BackButtonType::Back: return _data.backText;
    case BackButtonType::Cancel: return _data.cancelText;
    case BackButtonType::Done: return _data.doneText;
    default: return QString();
    }
}
