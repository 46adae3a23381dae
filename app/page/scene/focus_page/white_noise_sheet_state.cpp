/*
 * Keeps no playback state of its own: the getters ask the audio handler at the moment of reading,
 * and the handler's signals are passed on so that bound properties read again. Commands go
 * straight to the handler, and play and stop then pop the sheet, while setVolume leaves it open.
 */
#include "white_noise_sheet_state.h"

#include "global.h"
#include "localization/better_localization.h"
#include "page/scene/focus/my_audio_handler.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "white_noise_presets.h"

WhiteNoiseSheetState::WhiteNoiseSheetState(QObject *parent) : QObject(parent) {
    MyAudioHandler *handler = MyAudioHandler::instance();
    // One change of the media item refreshes caption, title and showControls together, since all
    // three notify through mediaItemChanged.
    connect(handler, &MyAudioHandler::audioMediaItemChanged, this, &WhiteNoiseSheetState::mediaItemChanged);
    connect(handler, &MyAudioHandler::audioVolumeChanged, this, &WhiteNoiseSheetState::volumeChanged);
}

QVariantList WhiteNoiseSheetState::presets() const { return WhiteNoisePresets::toVariantList(); }

QString WhiteNoiseSheetState::caption() const {
    const bool focusTrack = WhiteNoisePresets::isFocusStatusItem(MyAudioHandler::instance()->audioMediaItem());
    return i18n(QStringLiteral("正在")) + (focusTrack ? i18n(QStringLiteral("进行")) : i18n(QStringLiteral("播放")));
}

QString WhiteNoiseSheetState::title() const { return MyAudioHandler::instance()->audioMediaItem().title; }

bool WhiteNoiseSheetState::showControls() const {
    return !WhiteNoisePresets::isFocusStatusItem(MyAudioHandler::instance()->audioMediaItem());
}

double WhiteNoiseSheetState::volume() const { return MyAudioHandler::instance()->audioVolume(); }

void WhiteNoiseSheetState::play(int index) {
    const auto &presets = WhiteNoisePresets::all();
    // An index outside the list returns before anything happens, so the current sound goes on and
    // the sheet stays open.
    if (index < 0 || index >= presets.size())
        return;
    MyAudioHandler::instance()->playMediaItem(WhiteNoisePresets::mediaItemOf(presets.at(index)));
    UiBridge::instance()->pop();
}

void WhiteNoiseSheetState::setVolume(double volume) {
    MyAudioHandler::instance()->customAction(QStringLiteral("setVolume"), {{QStringLiteral("volume"), volume}});
}

void WhiteNoiseSheetState::stop() {
    // The setting is compared as text, so a value other than exactly "true" leads to the plain
    // stop.
    if (Global::instance()->settings()->get(QStringLiteral("enhanceFocusStatusBackgroundMusic")) ==
        QLatin1String("true"))
        MyAudioHandler::instance()->playMediaItem(WhiteNoisePresets::focusStatusItem());
    else
        MyAudioHandler::instance()->stop();
    UiBridge::instance()->pop();
}
