#pragma once

#include <QUrl>

// Where the app's server services live. Each base address is a setting with a
// built-in default under the reserved ".example" domain; an environment
// variable overrides both, so tests and local runs point at a loopback server.
//
//   API endpoint            setting "apiBaseUrl"     env TARVO_API_BASE
//   public configuration    setting "configBaseUrl"  env TARVO_CONFIG_BASE
//   poetry (daily motto)    setting "poetryBaseUrl"  env TARVO_POETRY_BASE
//
// Every returned URL ends in "/".
class ApiEndpoints {
public:
    static QUrl apiBase();
    static QUrl configBase();
    static QUrl poetryBase();

    static constexpr const char *defaultApiBase = "https://api.tarvo.example/";
    static constexpr const char *defaultConfigBase = "https://config.tarvo.example/";
    static constexpr const char *defaultPoetryBase = "https://poetry.tarvo.example/";
};
