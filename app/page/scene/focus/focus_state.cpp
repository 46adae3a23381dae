#include "page/scene/focus/focus_state.h"

#include <QJSEngine>

FocusState::FocusState(QObject *parent)
    : QObject(parent), _focusState(new ObservableMap(this)), _data(new ObservableMap(this)) {
    _focusState->set(QStringLiteral("data"), QVariant::fromValue<QObject *>(_data));
    connect(_data, &ObservableMap::changed, this, [this](const QString &key) {
        if (_writing)
            return;
        _json.remove(key);
        if (key == QLatin1String("focusProcess"))
            _timelineValid = false;
    });
    connect(_data, &ObservableMap::reset, this, [this] {
        if (_writing)
            return;
        _json.clear();
        _timelineValid = false;
    });
}

FocusState *FocusState::instance() {
    static FocusState *state = [] {
        auto *s = new FocusState();
        QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
        return s;
    }();
    return state;
}

void FocusState::setIsFocusing(bool focusing) {
    if (_isFocusing == focusing)
        return;
    _isFocusing = focusing;
    Q_EMIT isFocusingChanged();
}

void FocusState::setIsFocusingMinimizing(bool minimizing) {
    if (_isFocusingMinimizing == minimizing)
        return;
    _isFocusingMinimizing = minimizing;
    Q_EMIT isFocusingMinimizingChanged();
}

void FocusState::setJson(const QString &key, const Json &value) {
    _writing = true;
    _json.insert(key, value);
    _data->set(key, FocusJson::toVariant(value));
    _writing = false;
}

FocusJson::Json FocusState::json(const QString &key) const {
    auto it = _json.constFind(key);
    if (it != _json.constEnd())
        return *it;
    return FocusJson::fromVariant(_data->value(key));
}

const FocusTimeline &FocusState::timeline() const {
    if (!_timelineValid) {
        _timeline = FocusTimelineCodec::fromVariant(_data->value(QStringLiteral("focusProcess")).toList());
        _timelineValid = true;
    }
    return _timeline;
}

void FocusState::setTimeline(const FocusTimeline &timeline) {
    _timeline = timeline;
    _timelineValid = true;
    publishTimeline();
}

void FocusState::appendToTimeline(const FocusProcessEntry &entry) {
    timeline();
    _timeline.append(entry);
    publishTimeline();
}

void FocusState::publishTimeline() {
    _writing = true;
    _data->set(QStringLiteral("focusProcess"), FocusTimelineCodec::toVariant(_timeline));
    _writing = false;
}
