#pragma once

#include <QString>

// The scripts the version-2 engine puts into theme pages.
class BridgeScript {
public:
    // How many animation frames paintedScript() waits.
    static constexpr int kPaintedFrames = 6;
    // The page-side bridge (Tarvo, tarvo, the channel to "tarvo_handler",
    // no context menu or selection, the viewport and style rules), put into
    // every page at document creation.
    static QString baseScript();
    // The app's light or dark theme for the page: <html data-color-scheme=
    // "dark"|"light"> and a user style sheet setting CSS color-scheme, so
    // that form controls, scroll bars and a theme's own dark rules follow.
    // Put in at document creation and run again when the app's theme
    // changes.
    static QString colorSchemeScript(bool dark);
    // Developer mode: reports the frame rate as ["dev", "fps", text].
    static QString devToolsScript();
    // The push of one state: tarvo.setState(<payload>); then onUpdate() when
    // the page defines it.
    static QString pushScript(const QByteArray &payloadJson);
    // Writes `mark` to the page's console once what the script after it
    // changed has been painted (kPaintedFrames animation frames later; also when that
    // script fails). `mark` is plain text without quotes.
    static QString paintedScript(const QString &mark);
};
