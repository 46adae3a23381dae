/*
 * Gives a symbol default visibility, so it is exported from its shared library.
 */
#pragma once

#define TARVO_APP_EXPORT __attribute__((visibility("default")))
