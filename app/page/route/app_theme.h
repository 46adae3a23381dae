#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The app root's theme: light or dark (chosen at start from the setting
// darkMode, then kept by the theme holder's own preference), the colour
// scheme generated from the accent colour Global::dynamicColor, the fixed
// colours of the light and dark themes, the font families and the text
// scale of AppInfoProvider. Every component binds to it (QML singleton
// `AppTheme`); every text size is written `n * AppTheme.textScale`.
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY themeChanged)
    // Generated scheme (seed = accent).
    Q_PROPERTY(QColor primary READ primary NOTIFY themeChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY themeChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY themeChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY themeChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY themeChanged)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY themeChanged)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY themeChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY themeChanged)
    Q_PROPERTY(QColor error READ error NOTIFY themeChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY themeChanged)
    Q_PROPERTY(QColor background READ background NOTIFY themeChanged)
    Q_PROPERTY(QColor onBackground READ onBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY themeChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY themeChanged)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY themeChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY themeChanged)
    // Fixed colours of the light/dark theme.
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY themeChanged)
    Q_PROPERTY(QColor scaffoldBackground READ scaffoldBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor bodyTextColor READ bodyTextColor NOTIFY themeChanged)
    Q_PROPERTY(QColor smallTextColor READ smallTextColor NOTIFY themeChanged)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY themeChanged)
    Q_PROPERTY(qreal iconSize READ iconSize CONSTANT)
    // Caption/title bar of the desktop frame.
    Q_PROPERTY(QColor windowBarColor READ windowBarColor NOTIFY themeChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    Q_PROPERTY(QString songFontFamily READ songFontFamily CONSTANT)
    Q_PROPERTY(qreal textScale READ textScale NOTIFY textScaleChanged)
    // Body font (family and size 14, scaled) for popups and roots.
    Q_PROPERTY(QFont font READ font NOTIFY textScaleChanged)
    // Easing curves as Easing.Bezier control lists: the toolkit's standard
    // ease (0.4, 0, 0.2, 1), ease-in, ease-out, ease-in-out, and the page
    // route's linear-to-ease-out and its flipped form.
    Q_PROPERTY(QVariantList standardCurve READ standardCurve CONSTANT)
    Q_PROPERTY(QVariantList easeInCurve READ easeInCurve CONSTANT)
    Q_PROPERTY(QVariantList easeOutCurve READ easeOutCurve CONSTANT)
    Q_PROPERTY(QVariantList easeInOutCurve READ easeInOutCurve CONSTANT)
    Q_PROPERTY(QVariantList linearToEaseOutCurve READ linearToEaseOutCurve CONSTANT)
    Q_PROPERTY(QVariantList easeInToLinearCurve READ easeInToLinearCurve CONSTANT)
    // Shadows, blurs and rounded clipping need a GPU scene graph; the
    // software renderer draws without them.
    Q_PROPERTY(bool effects READ effects CONSTANT)
public:
    enum class Mode { System, Light, Dark };

    static AppTheme *instance();
    static AppTheme *create(class QQmlEngine *, class QJSEngine *);

    // "system" gives System, "light" Light, any other value Dark.
    static Mode modeFromSetting(const QString &darkMode);
    static QString modeName(Mode mode);
    // Makes "Source Han Sans SC", "song" and "MaterialIcons" resolve to the
    // installed CJK and icon fonts. Safe to call more than once.
    static void installFonts();
    // Makes the body font the application's default font, so that text
    // naming no family (and every control) is set in it, not in the system's
    // default face: another look, and one more face loaded for a few labels.
    // Items take the default font when they are made, and other threads read
    // it (the QML loader's style plug-ins), so this is called before the
    // engine loads any page.
    static void setBodyFontAsDefault();
    // Loads the faces the home page's text shows first (the body font,
    // plain and bold, and the icon font) on this thread, where the root
    // page lays out its text, ahead of it: some 20 ms that the root page
    // would otherwise spend before its first frame. One face per event loop
    // turn, so that the window's first frame and the settings read are not
    // held up behind all three.
    static QCoro::Task<> loadFirstFaces();

    // The app root's start with the initial mode (Global::themeMode, taken
    // from the setting darkMode); the holder's stored mode wins when there
    // is one, else the initial one is stored.
    Q_INVOKABLE void start(const QString &darkModeSetting);
    // Run-time choice ("system", "light", "dark"); stored by the holder.
    Q_INVOKABLE void setMode(const QString &mode);

    QString mode() const { return modeName(_mode); }
    bool dark() const { return _dark; }
    QColor accent() const { return _accent; }
    QColor primary() const { return _primary; }
    QColor onPrimary() const { return _onPrimary; }
    QColor primaryContainer() const { return _primaryContainer; }
    QColor onPrimaryContainer() const { return _onPrimaryContainer; }
    QColor secondary() const { return _secondary; }
    QColor onSecondary() const { return _onSecondary; }
    QColor secondaryContainer() const { return _secondaryContainer; }
    QColor tertiary() const { return _tertiary; }
    QColor error() const { return _error; }
    QColor onError() const { return _onError; }
    QColor background() const { return _background; }
    QColor onBackground() const { return _onBackground; }
    QColor surface() const { return _surface; }
    QColor onSurface() const { return _onSurface; }
    QColor surfaceVariant() const { return _surfaceVariant; }
    QColor onSurfaceVariant() const { return _onSurfaceVariant; }
    QColor outline() const { return _outline; }
    QColor cardColor() const;
    QColor scaffoldBackground() const;
    QColor bodyTextColor() const;
    QColor smallTextColor() const;
    QColor iconColor() const;
    qreal iconSize() const { return 18; }
    QColor windowBarColor() const;
    QString fontFamily() const { return bodyFontFamily(); }
    static QString bodyFontFamily() { return QStringLiteral("Source Han Sans SC"); }
    QString iconFontFamily() const { return QStringLiteral("MaterialIcons"); }
    QString songFontFamily() const { return QStringLiteral("song"); }
    qreal textScale() const;
    QFont font() const;
    static QVariantList curve(double x1, double y1, double x2, double y2) { return {x1, y1, x2, y2, 1, 1}; }
    QVariantList standardCurve() const { return curve(0.4, 0.0, 0.2, 1.0); }
    QVariantList easeInCurve() const { return curve(0.42, 0.0, 1.0, 1.0); }
    QVariantList easeOutCurve() const { return curve(0.0, 0.0, 0.58, 1.0); }
    QVariantList easeInOutCurve() const { return curve(0.42, 0.0, 0.58, 1.0); }
    QVariantList linearToEaseOutCurve() const { return curve(0.35, 0.91, 0.33, 0.97); }
    QVariantList easeInToLinearCurve() const { return curve(0.67, 0.03, 0.65, 0.09); }
    bool effects() const;


Q_SIGNALS:
    void modeChanged();
    void themeChanged();
    void textScaleChanged();

private:
    explicit AppTheme(QObject *parent = nullptr);
    void rebuild();
    void installPageTheme();

    Mode _mode = Mode::System;
    bool _dark = false;
    QColor _accent;
    QColor _primary, _onPrimary, _primaryContainer, _onPrimaryContainer, _secondary, _onSecondary,
        _secondaryContainer, _tertiary, _error, _onError, _background, _onBackground, _surface, _onSurface,
        _surfaceVariant, _onSurfaceVariant, _outline;
};
