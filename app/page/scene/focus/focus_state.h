#pragma once

#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "page/scene/focus/focus_json.h"
#include "page/scene/focus/focus_timeline.h"
#include "utils/observable_map.h"

// The observable state of the running focus, shared by the focus screen, the
// floating window, the home bubble and the theme engines. The values live in
// Global (focusState, the "data" map; isFocusing; isFocusingMinimizing); this
// object adds what the controller needs on top: ordered JSON copies of the
// structured keys and the parsed timeline. The data map's keys, kept by the
// focus controller (dAction, actionName, name, boxData, style,
// data, focusProcess, remainTime, pastTime, repeat, currentTotalTime,
// nowType, isFinished, fullscreen, floatingWindow, dnd, keepScreenOn,
// focusTogether). One instance for the life of the process.
class FocusState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("use Global.focusState")
    Q_PROPERTY(ObservableMap *data READ data CONSTANT)
    Q_PROPERTY(bool isFocusing READ isFocusing WRITE setIsFocusing NOTIFY isFocusingChanged)
    Q_PROPERTY(bool isFocusingMinimizing READ isFocusingMinimizing WRITE setIsFocusingMinimizing NOTIFY
                   isFocusingMinimizingChanged)
public:
    using Json = FocusJson::Json;

    static FocusState *instance();

    ObservableMap *data() const { return _data; }

    bool isFocusing() const;
    void setIsFocusing(bool focusing);
    bool isFocusingMinimizing() const;
    void setIsFocusingMinimizing(bool minimizing);

    // Structured values (dAction, boxData, style, data) are kept as ordered
    // JSON beside their QVariant form, so that stored texts keep their key
    // order. A change of the key through the map drops the JSON copy.
    void setJson(const QString &key, const Json &value);
    Json json(const QString &key) const;

    // The timeline, parsed once and re-read only after someone else changed
    // "focusProcess" in the map.
    const FocusTimeline &timeline() const;
    void setTimeline(const FocusTimeline &timeline);
    void appendToTimeline(const FocusProcessEntry &entry);

    // Plain values of the data map.
    QString text(const QString &key) const { return _data->value(key).toString(); }
    qint64 integer(const QString &key) const { return _data->value(key).toLongLong(); }
    void set(const QString &key, const QVariant &value) { _data->set(key, value); }

Q_SIGNALS:
    void isFocusingChanged();
    void isFocusingMinimizingChanged();

private:
    explicit FocusState(QObject *parent = nullptr);
    void publishTimeline();

    ObservableMap *_data;
    QHash<QString, Json> _json;
    mutable FocusTimeline _timeline;
    mutable bool _timelineValid = false;
    bool _writing = false;
};
