#pragma once

// Plugs the focus engine into start-up: Global::init's audio step creates
// the audio handler (MyAudioHandler) and keeps it as Global::audioHandler.
// Call once before Global::init.
void installFocusEngine();
