#pragma once

class QQuickWebEngineProfile;
class ThemeUrlSchemeHandler;

// The web profile of theme pages, separate from every other web view's: its
// own storage ("themes"), the theme URL scheme, a request interceptor that
// keeps each page inside its own theme folder (ThemeRequestInterceptor), and
// no downloads (download requests are never accepted). Made on first use,
// lives as long as the app.
class ThemeWebProfile {
public:
    static QQuickWebEngineProfile *profile();
    static ThemeUrlSchemeHandler *schemeHandler();
};
