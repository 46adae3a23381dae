/*
 * Turns one focus mode's map into the values a preview card draws. Each setter, a change of either
 * card setting and a theme change all end in rebuild(), which recomputes every derived member from
 * the stored map and overrides and then emits one changed(). The static helpers read the mode
 * without touching the object, so they also work on a mode that no preview holds.
 */
#include "focus_mode_preview.h"

#include <QJsonDocument>

#include "global.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/box/box_card_rules.h"
#include "page/box/box_records.h"
#include "page/route/app_theme.h"
#include "page/scene/focus/focus_json.h"
#include "utils/settings.h"

using Json = nlohmann::ordered_json;

namespace {
const QColor kBlue(0xFF2196F3);
}

FocusModePreview::FocusModePreview(QObject *parent) : QObject(parent) {
    // The map reports changes of any key, so the filter keeps unrelated settings from triggering a
    // rebuild. With `this` as context, the connection ends when the preview is destroyed.
    connect(Global::instance()->settings()->map(), &ObservableMap::changed, this, [this](const QString &key) {
        if (key == QLatin1String("focusCardTint") || key == QLatin1String("focusCardFontIndex"))
            rebuild();
    });
    if (AppTheme *theme = AppTheme::instance())
        connect(theme, &AppTheme::themeChanged, this, &FocusModePreview::rebuild);
    rebuild();
}

// actionChanged goes out before the rebuild, so its handlers still see the old name, summary and
// colours; changed() announces the new ones.
void FocusModePreview::setAction(const QVariantMap &action) {
    _action = action;
    Q_EMIT actionChanged();
    rebuild();
}

void FocusModePreview::setOverrideTint(int tint) {
    if (_overrideTint == tint)
        return;
    _overrideTint = tint;
    Q_EMIT actionChanged();
    rebuild();
}

void FocusModePreview::setOverrideFontIndex(int index) {
    if (_overrideFontIndex == index)
        return;
    _overrideFontIndex = index;
    Q_EMIT actionChanged();
    rebuild();
}

Json FocusModePreview::mapOf(const Json &mode, const char *key) {
    const auto it = mode.is_object() ? mode.find(key) : mode.end();
    if (it == mode.end())
        return Json::object();
    if (it->is_object())
        return *it;
    if (it->is_string()) {
        // With exceptions off, malformed text yields a discarded value, which is not an object, so
        // it ends as the empty map like a missing key does.
        Json decoded = Json::parse(it->get<std::string>(), nullptr, false);
        if (decoded.is_object())
            return decoded;
    }
    return Json::object();
}

QColor FocusModePreview::colorOf(const Json &mode) {
    const Json style = mapOf(mode, "style");
    const auto it = style.find("color");
    if (it == style.end() || !it->is_string())
        return kBlue;
    const QColor color = BetterStringExtension::toColor(fromStdUtf8(it->get<std::string>()));
    return color.isValid() ? color : kBlue;
}

QString FocusModePreview::summaryOf(const Json &mode) {
    if (BoxRecords::textOf(mode, "actionName") == QStringLiteral("番茄计时"))
        return focusModeSummary(mode, QString());
    // Any other kind is summarised as count-up: the copy's actionName is overwritten, and a mode
    // that is not an object starts from an empty map.
    Json countUp = mode.is_object() ? mode : Json::object();
    countUp["actionName"] = "正计时";
    return focusModeSummary(countUp, QString());
}

void FocusModePreview::rebuild() {
    const Json mode = FocusJson::fromVariant(_action);
    _name = BoxRecords::textOf(mode, "name");
    _pomodoro = BoxRecords::textOf(mode, "actionName") == QStringLiteral("番茄计时");
    _summary = summaryOf(mode);
    _emoji = BoxRecords::textOf(mapOf(mode, "style"), "icon");
    // Must be set before focusModeTint below, which paints from it.
    _modeColor = colorOf(mode);
    // A negative override passes no value, which leaves the choice to focusCardTint; 0 is a real
    // tint.
    const int tint = focusCardTint(_overrideTint >= 0 ? std::optional<int>(_overrideTint) : std::nullopt);
    AppTheme *theme = AppTheme::instance();
    const FocusModeTint painted =
        focusModeTint(tint, _modeColor, theme ? theme->cardColor() : QColor(Qt::white),
                      theme ? theme->onSurface() : QColor(Qt::black));
    // The preview of the classic tint draws name, summary and icon in white
    // whatever the mode's colour (the cards on the scene page switch to black
    // on very light colours).
    const bool classic = tint == 2;
    _iconColor = classic ? QColor(Qt::white) : painted.icon;
    _textColor = classic ? QColor(Qt::white) : painted.text;
    _background = painted.fill;
    _glowBar = painted.glowBar;
    int fontIndex = _overrideFontIndex;
    // The setting is text: " 3 " gives 3, while an empty or non-numeric value gives font 0.
    if (fontIndex < 0) {
        bool ok = false;
        fontIndex = Global::instance()->settings()->get(QStringLiteral("focusCardFontIndex")).trimmed().toInt(&ok);
        if (!ok)
            fontIndex = 0;
    }
    _fontFamily = focusCardFontFamily(fontIndex);
    Q_EMIT changed();
}
