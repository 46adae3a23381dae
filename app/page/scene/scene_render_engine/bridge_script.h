#pragma once

#include <QString>

// The scripts the version-2 engine puts into theme pages.
class BridgeScript {
public:
    // The page-side bridge (Tarvo, tarvo, the channel to "tarvo_handler",
    // no context menu or selection, the viewport and style rules), put into
    // every page at document creation.
    static QString baseScript();
    // Developer mode: reports the frame rate as ["dev", "fps", text].
    static QString devToolsScript();
    // The push of one state: tarvo.setState(<payload>); then onUpdate() when
    // the page defines it.
    static QString pushScript(const QByteArray &payloadJson);
};
