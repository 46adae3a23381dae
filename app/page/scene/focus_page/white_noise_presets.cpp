/*
 * Holds the fixed list of white-noise sounds and converts its entries for QML and for the media
 * player. Both conversions get their address from urlOf(), so a sound has the same URL in the list
 * and as a media id. A separate media item stands for the focus itself and is told apart by its
 * album text.
 */
#include "white_noise_presets.h"
#include "page/scene/focus/focus_state_keys.h"

#include <QVariantMap>

#include "localization/better_localization.h"
#include "page/scene/focus/focus_state.h"
#include "page/setting/api_provider/api_endpoints.h"
#include "utils/observable_map.h"

namespace WhiteNoisePresets {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QList<Preset> &all() {
    // Material palette: indigo, light green, green, deep orange, brown (500).
    static const QList<Preset> presets = {
        {QStringLiteral("静夜与蝉"), QColor(0xFF3F51B5), QString(QChar(0xea1c)),
         QStringLiteral("/resource/G5SNFIYBJMXKNK44DJUKMF7M3ZYTPEWB.mp3")},
        {QStringLiteral("潺潺清流"), QColor(0xFF8BC34A), QString(QChar(0xf084)),
         QStringLiteral("/resource/3TI2K6PZPODHRF7DOLHAH9E4IFISNMSU.mp3")},
        {QStringLiteral("森林鸟语"), QColor(0xFF4CAF50), QString(QChar(0xea99)),
         QStringLiteral("/resource/J5CC7E5E1SRAYYUUNQBBYQ1QB6XCRKRC.mp3")},
        {QStringLiteral("木柴炉火"), QColor(0xFFFF5722), QString(QChar(0xef55)),
         QStringLiteral("/resource/DQDCD99ZZ0NXUMZIFUE1VT39QJBT85TC.mp3")},
        {QStringLiteral("漫漫旅途"), QColor(0xFF795548), QString(QChar(0xe570)),
         QStringLiteral("/resource/OIEVZR9Z74HVZJM7RSTZVDKOYDDJUHSR.mp3")},
    };
    return presets;
}

QUrl urlOf(const Preset &preset) {
    // The base ends in "/"; the path's own leading "/" is dropped so that a
    // base with a path of its own keeps it.
    return ApiEndpoints::configBase().resolved(QUrl(preset.path.mid(1)));
}

QVariantList toVariantList() {
    QVariantList list;
    for (const Preset &p : all())
        list << QVariantMap{{QStringLiteral("title"), p.title},
                            {QStringLiteral("color"), p.color},
                            {QStringLiteral("icon"), p.icon},
                            {QStringLiteral("url"), urlOf(p).toString()}};
    return list;
}

MediaItem mediaItemOf(const Preset &preset) {
    MediaItem item;
    item.id = urlOf(preset).toString();
    item.title = preset.title;
    item.album = QStringLiteral("白噪音");
    item.artist = QStringLiteral("Tarvo");
    item.playable = true;
    return item;
}

// The title is the current focus mode's name, read at the time of the call.
MediaItem focusStatusItem() {
    MediaItem item;
    item.id = QString();
    item.title = FocusState::instance()->data()->value(FocusStateKey::dAction).toMap().value(QStringLiteral("name")).toString();
    item.album = i18n(QStringLiteral("Tarvo · 专注中"));
    item.artist = item.album;
    item.playable = true;
    return item;
}

// Compares the album because the title varies with the focus mode. The key must stay identical to
// the one in focusStatusItem(), or its items are no longer recognised.
bool isFocusStatusItem(const MediaItem &item) { return item.album == i18n(QStringLiteral("Tarvo · 专注中")); }

} // namespace WhiteNoisePresets
