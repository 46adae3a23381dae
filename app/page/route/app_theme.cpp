#include "app_theme.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QDebug>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalBlocker>
#include <QSettings>

#include "global.h"
#include "localization/better_localization.h"
#include "packages/better_page_structure/better_theme.h"
#include "system_appearance.h"
#include "utils/color_helper.h"

#include <fontconfig/fontconfig.h>
#include <qcoro/qcorotimer.h>
#include <chrono>

namespace {
// Where the theme holder keeps the mode chosen at run time.
const char *const kModeKey = "adaptiveTheme/mode";

// The page frame's insets: the safe area of each screen edge.
QMarginsF appFrameMargin() {
    return QMarginsF(Global::getDeviceSafeArea(Qt::AlignLeft | Qt::AlignVCenter),
                     Global::getDeviceSafeArea(Qt::AlignTop | Qt::AlignHCenter),
                     Global::getDeviceSafeArea(Qt::AlignRight | Qt::AlignVCenter),
                     Global::getDeviceSafeArea(Qt::AlignBottom | Qt::AlignHCenter));
}
// The icon font's plain file (TrueType or OpenType) when the system also
// installs the font packed (WOFF, WOFF2) under the same family, else "".
// Qt may pick the packed file, which FreeType unpacks in full the first time
// an icon is drawn (15-20 ms at every start); the plain file is read as is.
QString plainIconFontFile() {
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("Material Icons"));
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern, objects);
    QString plain;
    bool packed = false;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        const QString path = QFile::decodeName(reinterpret_cast<const char *>(file));
        if (path.endsWith(QLatin1String(".woff"), Qt::CaseInsensitive) ||
            path.endsWith(QLatin1String(".woff2"), Qt::CaseInsensitive))
            packed = true;
        else if (plain.isEmpty() && (path.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) ||
                                     path.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive)))
            plain = path;
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return packed ? plain : QString();
}
} // namespace

AppTheme::AppTheme(QObject *parent) : QObject(parent) {
    installFonts();
    connect(Global::instance(), &Global::dynamicColorChanged, this, &AppTheme::rebuild);
    // The back, done and cancel labels of every page frame follow the language.
    connect(BetterLocalizationExtension::instance(), &BetterLocalizationExtension::languageChanged, this,
            &AppTheme::installPageTheme);
    connect(Global::instance()->appInfoProvider(), &AppInfoProvider::textScaleFactorChanged, this,
            &AppTheme::textScaleChanged);
    connect(SystemAppearance::instance(), &SystemAppearance::changed, this, [this] {
        if (_mode == Mode::System)
            rebuild();
    });
    rebuild();
}

AppTheme *AppTheme::instance() {
    static AppTheme *theme = new AppTheme();
    return theme;
}

AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *) {
    AppTheme *theme = instance();
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

AppTheme::Mode AppTheme::modeFromSetting(const QString &darkMode) {
    const QString mode = Global::themeModeFromSetting(darkMode);
    if (mode == QLatin1String("system"))
        return Mode::System;
    if (mode == QLatin1String("light"))
        return Mode::Light;
    return Mode::Dark;
}

QString AppTheme::modeName(Mode mode) {
    switch (mode) {
    case Mode::System: return QStringLiteral("system");
    case Mode::Light: return QStringLiteral("light");
    case Mode::Dark: return QStringLiteral("dark");
    }
    return QStringLiteral("system");
}

void AppTheme::installFonts() {
    static bool done = false;
    if (done)
        return;
    done = true;
    QFont::insertSubstitution(QStringLiteral("Source Han Sans SC"), QStringLiteral("Noto Sans CJK SC"));
    QFont::insertSubstitution(QStringLiteral("song"), QStringLiteral("Noto Serif CJK SC"));
    // The focus cards' kai style is LXGW WenKai; the calligraphic style has
    // no free font we ship and falls back to the same kai face.
    QFont::insertSubstitution(QStringLiteral("JiangXiZhuoKai"), QStringLiteral("LXGW WenKai"));
    QFont::insertSubstitution(QStringLiteral("QIJIC"), QStringLiteral("LXGW WenKai"));
    QFont::insertSubstitution(QStringLiteral("MaterialIcons"), QStringLiteral("Material Icons"));
    // The same family from its plain file. Of faces with the same family and
    // style Qt takes the one registered last, so the system's fonts are
    // listed first (the first text would list them anyway).
    //
    // Adding a font announces a font database change, on which every window
    // re-lays out all of its text and reloads the font engines at its next
    // frame: at start-up that is the root page's first frame, and the whole
    // page would be laid out twice. The added file only backs a family the
    // system already has with the same glyphs, so text laid out before it
    // stays right and the announcement is held back.
    if (const QString file = plainIconFontFile(); !file.isEmpty()) {
        QFontDatabase::families();
        const QSignalBlocker quiet(QCoreApplication::instance());
        if (QFontDatabase::addApplicationFont(file) < 0)
            qWarning() << "icon font not loaded:" << file;
    }
}

void AppTheme::setBodyFontAsDefault() {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QFont body = QGuiApplication::font();
    body.setFamilies({bodyFontFamily()});
    QGuiApplication::setFont(body);
    // Qt posts the windows a notice of the change, on which the host's window
    // empties the engine's component cache, while the loader thread is
    // filling it with the root page's files (it crashed there). No item has
    // been made yet, so no text is laid out in the old font: nothing needs it.
    QCoreApplication::removePostedEvents(nullptr, QEvent::ApplicationFontChange);
}

QCoro::Task<> AppTheme::loadFirstFaces() {
    using namespace std::chrono_literals;
    // A Latin and a Han character load the face for both scripts; the same
    // faces then serve every size.
    const QString sample = QStringLiteral("A\u573a");
    for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
        QFont font(bodyFontFamily());
        font.setPixelSize(14);
        font.setWeight(weight);
        QFontMetricsF(font).horizontalAdvance(sample);
        co_await QCoro::sleepFor(0ms);
    }
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(24);
    QFontMetricsF(icons).horizontalAdvance(QString(QChar(0xe5c3)));
}

void AppTheme::start(const QString &darkModeSetting) {
    QSettings prefs;
    const QString stored = prefs.value(QLatin1String(kModeKey)).toString();
    Mode mode;
    if (stored == QLatin1String("system") || stored == QLatin1String("light") || stored == QLatin1String("dark")) {
        mode = modeFromSetting(stored);
    } else {
        mode = modeFromSetting(darkModeSetting);
        prefs.setValue(QLatin1String(kModeKey), modeName(mode));
    }
    if (mode != _mode) {
        _mode = mode;
        Q_EMIT modeChanged();
    }
    rebuild();
}

void AppTheme::setMode(const QString &mode) {
    const Mode m = modeFromSetting(mode);
    QSettings().setValue(QLatin1String(kModeKey), modeName(m));
    if (m != _mode) {
        _mode = m;
        Q_EMIT modeChanged();
    }
    rebuild();
}

void AppTheme::rebuild() {
    _dark = _mode == Mode::Dark || (_mode == Mode::System && SystemAppearance::instance()->prefersDarkOrFalse());
    _accent = Global::instance()->dynamicColor();
    const QColor seed = _accent;
    // Tonal roles from the accent: the primary keeps the accent's hue with
    // at least a medium chroma; secondary and neutrals are muted forms.
    auto t = [&](double tone, double chroma, double hueShift = 0) {
        return ColorHelper::tone(seed, tone, chroma, hueShift);
    };
    const double p = -1; // the accent's own chroma
    if (!_dark) {
        _primary = t(40, p);
        _onPrimary = t(100, 0);
        _primaryContainer = t(90, 30);
        _onPrimaryContainer = t(10, p);
        _secondary = t(40, 16);
        _onSecondary = t(100, 0);
        _secondaryContainer = t(90, 14);
        _tertiary = t(40, 24, 60);
        _error = QColor(0xFFB3261E);
        _onError = QColor(0xFFFFFFFF);
        _background = t(99, 3);
        _onBackground = t(10, 3);
        _surface = QColor(0xFFF7F7F7);
        _onSurface = t(10, 3);
        _surfaceVariant = t(90, 7);
        _onSurfaceVariant = t(30, 7);
        _outline = t(50, 7);
    } else {
        _primary = t(80, p);
        _onPrimary = t(20, p);
        _primaryContainer = t(30, p);
        _onPrimaryContainer = t(90, 30);
        _secondary = t(80, 16);
        _onSecondary = t(20, 16);
        _secondaryContainer = t(30, 16);
        _tertiary = t(80, 24, 60);
        _error = QColor(0xFFF2B8B5);
        _onError = QColor(0xFF601410);
        _background = t(10, 3);
        _onBackground = t(90, 3);
        _surface = QColor(0xFF1A1A1A);
        _onSurface = t(90, 3);
        _surfaceVariant = t(30, 7);
        _onSurfaceVariant = t(80, 7);
        _outline = t(60, 7);
    }
    Q_EMIT themeChanged();
    installPageTheme();
}

void AppTheme::installPageTheme() {
    BetterThemeData data;
    data.accentColor = _accent;
    data.getFrameMargin = &appFrameMargin;
    data.backText = i18n(QStringLiteral("返回"));
    data.doneText = i18n(QStringLiteral("完成"));
    data.cancelText = i18n(QStringLiteral("取消"));
    BetterTheme::install(data);
}

QColor AppTheme::cardColor() const { return _dark ? QColor(0xFF2A2A2A) : QColor(0xFFFFFFFF); }
QColor AppTheme::scaffoldBackground() const { return _dark ? QColor(0xFF151515) : QColor(0xFFFFFFFF); }
QColor AppTheme::bodyTextColor() const { return _dark ? QColor(0xFFFFFFFF) : QColor(0xFF060606); }
QColor AppTheme::smallTextColor() const { return _dark ? QColor(255, 255, 255, 97) : QColor(0, 0, 0, 97); }
QColor AppTheme::iconColor() const { return _dark ? QColor(255, 255, 255, 179) : QColor(0xFF060606); }
QColor AppTheme::windowBarColor() const { return _dark ? QColor(0xFF1E1E1E) : QColor(0xFFF0F0F0); }

bool AppTheme::effects() const {
    return QQuickWindow::sceneGraphBackend() != QLatin1String("software") &&
           qEnvironmentVariable("QT_QUICK_BACKEND") != QLatin1String("software");
}

qreal AppTheme::textScale() const { return Global::instance()->appInfoProvider()->textScaleFactor(); }

QFont AppTheme::font() const {
    QFont f(fontFamily());
    f.setPixelSize(qMax(1, qRound(14 * textScale())));
    return f;
}
