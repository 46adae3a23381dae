#pragma once

// Checks of what a person sees, shared by the journeys: a toast never lies
// over the title bar of an open dialog, a text stands out from the ground
// it is drawn on, and a window shows no text of another language than the
// one in force but user data.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QSharedPointer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "app_host.h"
#include "journey_app.h"
#include "localization/better_localization.h"
#include "localization/translation_set.h"
#include "utils/toast.h"

namespace JourneyLook {

// The item as it draws itself, whatever lies over it in the window.
inline QImage grabbed(QQuickItem *item) {
    QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
    if (!result)
        return {};
    bool ready = false;
    QObject::connect(result.data(), &QQuickItemGrabResult::ready, [&ready] { ready = true; });
    for (int i = 0; i < 100 && !ready; ++i)
        JourneyApp::wait(20);
    return ready ? result->image() : QImage();
}

// The first descendant of `root` named `name` (visible ones only when asked).
inline QQuickItem *named(QQuickItem *root, const QString &name, bool visibleOnly = true) {
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && (!visibleOnly || child->isVisible()))
            return child;
        if (QQuickItem *found = named(child, name, visibleOnly))
            return found;
    }
    return nullptr;
}

inline QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Shows a toast while `dialog` (a bottom dialog or an edit dialog, entered)
// is open; empty when its card lies inside the window and clear of the
// dialog's title bar (the title with its back and action buttons), else
// what is wrong. The toast is taken away again.
inline QString toastOverTitle(JourneyApp &app, QQuickItem *dialog, const QString &text = QStringLiteral("Tarvo 1234")) {
    QQuickItem *title = named(dialog, QStringLiteral("titleLabel"), false);
    if (!title || !title->parentItem())
        return QStringLiteral("the dialog has no title bar");
    const QRectF bar = sceneRect(title->parentItem());
    DToast::instance()->clear();
    DToast::toast(text);
    QQuickItem *card = app.find(QStringLiteral("toastCard"));
    QString problem;
    if (!card) {
        problem = QStringLiteral("no toast shows");
    } else {
        for (int i = 0; i < 100 && card->opacity() < 1; ++i)
            JourneyApp::wait(20);
        JourneyApp::wait(100); // the card's place follows the sheet's
        const QRectF rect = sceneRect(card);
        if (!QRectF(0, 0, app.window()->width(), app.window()->height()).contains(rect))
            problem = QStringLiteral("toast at (%1, %2) %3 x %4 leaves the window")
                          .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
        else if (rect.intersects(bar))
            problem = QStringLiteral("toast over rows %1-%2 covers the title bar at rows %3-%4")
                          .arg(rect.top()).arg(rect.bottom()).arg(bar.top()).arg(bar.bottom());
    }
    return problem;
}

// Takes the toasts away (at once, without their fade).
inline void clearToasts(JourneyApp &app) {
    DToast::instance()->clear();
    app.clearToasts();
}

// The spread of lightness (0..1) over the pixels of `item` as the window
// shows it: a readable text spans far from its ground, a faint one little.
inline qreal lightnessSpread(const JourneyApp &app, const QQuickItem *item) {
    const QImage picture = app.window()->grabWindow();
    const qreal scale = picture.width() / qreal(app.window()->width());
    const QRect rect = QRectF(sceneRect(item).topLeft() * scale, sceneRect(item).size() * scale).toAlignedRect() &
                       picture.rect();
    qreal lowest = 1, highest = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const qreal l = picture.pixelColor(x, y).lightnessF();
            lowest = std::min(lowest, l);
            highest = std::max(highest, l);
        }
    return rect.isEmpty() ? 0 : highest - lowest;
}

// The visible texts holding Chinese characters, but the given ones (user
// data such as names).
inline QStringList chineseTexts(const JourneyApp &app, const QStringList &allowed = {}) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QStringList found;
    for (const QString &text : app.visibleTexts())
        if (text.contains(han) && !allowed.contains(text))
            found << text;
    return found;
}

// The texts of the app's translation files (assets/translation), by
// language; the source texts (the Chinese the code writes) under "".
inline const QHash<QString, QSet<QString>> &catalogueTexts() {
    static const QHash<QString, QSet<QString>> texts = [] {
        QHash<QString, QSet<QString>> out;
        QDirIterator it(QDir(AppHost::assetsDir()).filePath(QStringLiteral("translation")),
                        {QStringLiteral("*.json"), QStringLiteral("*.po")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.readAll();
            QList<QPair<QString, QString>> entries;
            QString error;
            const bool read = path.endsWith(QLatin1String(".json")) ? TranslationSet::parseJson(content, entries, error)
                                                                     : TranslationSet::parsePo(content, entries, error);
            if (!read)
                continue;
            QSet<QString> &language = out[TranslationSet::languageOfFile(QFileInfo(path).fileName())];
            for (const auto &[source, text] : std::as_const(entries)) {
                out[QString()].insert(source);
                language.insert(text);
            }
        }
        return out;
    }();
    return texts;
}

// The text of a source text (as the code writes it) in the language `tag`,
// whichever language is in force.
inline QString textIn(const QString &tag, const QString &source) {
    return BetterLocalizationExtension::translations().lookup(source, tag);
}

// The language of the app's texts other than the one in force (the app
// speaks Chinese and English).
inline QString otherLanguage() {
    return BetterLocalizationExtension::currentLocaleTag().startsWith(QLatin1String("zh")) ? QStringLiteral("en-US")
                                                                                        : QStringLiteral("zh-CN");
}

// Whether `text` belongs to another language than the one in force: in
// English (or any language but Chinese) a text holding Chinese characters;
// in Chinese a text of another language's translations that is no Chinese
// text (neither a source text nor a Chinese translation).
inline bool isForeignText(const QString &text) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    if (!BetterLocalizationExtension::currentLocaleTag().startsWith(QLatin1String("zh")))
        return text.contains(han);
    const QHash<QString, QSet<QString>> &catalogue = catalogueTexts();
    bool ofAnother = false;
    for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it) {
        if (!it.value().contains(text))
            continue;
        if (it.key().isEmpty() || it.key().startsWith(QLatin1String("zh")))
            return false;
        ofAnother = true;
    }
    return ofAnother;
}

// The visible texts of another language than the one in force
// (isForeignText), but the given ones (user data such as names).
inline QStringList foreignTexts(const JourneyApp &app, const QStringList &allowed = {}) {
    QStringList found;
    for (const QString &text : app.visibleTexts())
        if (!allowed.contains(text) && isForeignText(text))
            found << text;
    return found;
}

} // namespace JourneyLook
