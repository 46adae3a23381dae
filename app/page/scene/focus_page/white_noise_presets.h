#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include "page/scene/focus/media_item.h"

// The five white-noise sounds of the focus screen's sheet, in their fixed
// order, and the media items the sheet plays. Each sound is an MP3 file on
// the public configuration endpoint.
namespace WhiteNoisePresets {

struct Preset {
    QString title;   // shown as written
    QColor color;
    QString icon;    // glyph of the MaterialIcons font
    QString path;    // below the configuration endpoint, starting with "/"
};

const QList<Preset> &all();
// The preset's address on the configuration endpoint.
QUrl urlOf(const Preset &preset);
// {title, color, icon, url} per preset, for the sheet.
QVariantList toVariantList();

// The media item of a preset: id its URL, album "白噪音", artist "Tarvo".
MediaItem mediaItemOf(const Preset &preset);
// The focus-status item: id "", title the running focus mode's name, album
// and artist the looked-up "Tarvo · 专注中".
MediaItem focusStatusItem();
// Whether `item` is the focus-status item (recognised by its album).
bool isFocusStatusItem(const MediaItem &item);

} // namespace WhiteNoisePresets
