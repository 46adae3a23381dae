/*
 * Builds the themes' web profile and its scheme handler together on the first call to either
 * accessor, and hands out the same pair afterwards.
 */
#include "theme_web_profile.h"

#include <QCoreApplication>
#include <QQuickWebEngineProfile>

#include "theme_request_interceptor.h"
#include "theme_url_scheme_handler.h"

namespace {
struct ProfileState {
    QQuickWebEngineProfile *profile = nullptr;
    ThemeUrlSchemeHandler *handler = nullptr;
};

ProfileState &state() {
    static ProfileState s;
    if (!s.profile) {
        // Must precede the profile below, whose creation starts the engine.
        ThemeUrlSchemeHandler::registerScheme();
        s.profile = new QQuickWebEngineProfile(QCoreApplication::instance());
        s.profile->setStorageName(QStringLiteral("themes"));
        // Installing a handler or an interceptor does not pass ownership, so the profile is made
        // the parent of both.
        s.handler = new ThemeUrlSchemeHandler(s.profile);
        s.profile->installUrlSchemeHandler(ThemeUrlSchemeHandler::scheme, s.handler);
        // Theme pages reach nothing but their own folder.
        s.profile->setUrlRequestInterceptor(new ThemeRequestInterceptor(s.profile));
    }
    return s;
}
} // namespace

QQuickWebEngineProfile *ThemeWebProfile::profile() { return state().profile; }

ThemeUrlSchemeHandler *ThemeWebProfile::schemeHandler() { return state().handler; }
