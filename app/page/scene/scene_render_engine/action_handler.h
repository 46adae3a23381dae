#pragma once

#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class SceneRenderEngineV2;
class TarvoHandlerEndpoint;

// Joins a version-2 theme page to the app (`_ActionHandler`): it answers the
// page's calls [group, name, argument] made through "tarvo_handler".
//
// Dispatch table (entries of "action" and "function" take no argument,
// those of "schedule", "dev" and "data" take one; "tools"/"tts" takes one or
// none and does nothing):
//   action   exit togglePause toggleKeepScreenOn toggleDND toggleFloating
//            toggleFullscreen rotateScreen minimizeFocus startDragging continuePeriod
//   function showWhiteNoiseDialog showEventDialog showInstantRecordDialog
//            showLeftScreen showRightScreen
//   schedule toggleTodoStatus <todo uuid>
//   dev      fps <text>                       (answers the text)
//   data     getAppData <key>                 (answers the text or null)
//            setAppData [<key>, <value>]
//            deleteAppData <key>
//   tools    tts
// An empty call answers null; a call the table lacks answers null. A call
// that is not a list, whose group or name is not text, or whose argument
// does not fit its entry is refused (the page's promise is rejected) and does
// nothing. Every call that is not refused and whose group is neither "dev"
// nor "data" is followed by a push of the state.
class ActionHandler : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    struct Answer {
        bool ok = true;
        Json value;      // the answer when ok
        QString error;   // why the call was refused
    };

    explicit ActionHandler(SceneRenderEngineV2 *engine);

    // The object registered as "tarvo_handler" in the page's web channel.
    TarvoHandlerEndpoint *endpoint() const { return _endpoint; }

    // One call as the page sent it (JSON text of the argument list).
    QCoro::Task<Answer> handleCall(QString argsJson);
    // Dispatches one call list [group, name, argument].
    QCoro::Task<Answer> handleAction(Json list);

    // App data: the theme's own values, stored as box items of type
    // "appData" whose data is "<group>[key]" followed by the gzip text of
    // the value; looked up by exactly that group and key.
    QCoro::Task<std::optional<QString>> getAppData(QString key);
    QCoro::Task<> setAppData(QString key, QString value);
    QCoro::Task<> deleteAppData(QString key);
    // The app-data group: the info's top-level "appGroup" when it has one
    // and the engine honours it (built-in and market themes), else the
    // theme id; none when that is not text.
    std::optional<QString> appGroup() const;

    // Flips a stored todo between "done" and "undone"; a repeat copy of
    // today that is not stored yet is stored as done. Only items of type
    // "todo" are touched.
    QCoro::Task<> toggleTodoStatus(QString uuid);

    void toggleFloating();
    void applyFloatingWindowConfig();
    void startDragging();
    void showLeftScreen();
    void showRightScreen();

    // The eleven shared focus-screen actions.
    void exit();
    void togglePause();
    void toggleKeepScreenOn();
    void toggleDND();
    void toggleFullscreen();
    void rotateScreen();
    void minimizeFocus();
    void continuePeriod();
    void showWhiteNoiseDialog();
    void showEventDialog();
    void showInstantRecordDialog();

    // "Chrome/<version>" of a user agent, or none.
    static std::optional<QString> chromiumVersionOf(const QString &userAgent);

private:
    void answerPage(int id, const QString &argsJson);
    QCoro::Task<std::optional<Json>> findAppData(QString group, QString key);

    SceneRenderEngineV2 *_engine;
    TarvoHandlerEndpoint *_endpoint;
};
