/*
 * Registers the start-up hook whose coroutine hands back the shared audio handler.
 */
#include "focus_engine.h"

#include "global.h"
#include "page/scene/focus/my_audio_handler.h"

void installFocusEngine() {
    Global::startupHooks().initAudio = []() -> QCoro::Task<QObject *> { co_return MyAudioHandler::instance(); };
}
