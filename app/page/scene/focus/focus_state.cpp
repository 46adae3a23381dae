#include "page/scene/focus/focus_state.h"
#include "page/scene/focus/focus_state_keys.h"

#include <QJSEngine>

#include "global.h"

FocusState::FocusState(QObject *parent) : QObject(parent), _data(Global::instance()->focusState()) {
    Global *global = Global::instance();
    connect(global, &Global::isFocusingChanged, this, &FocusState::isFocusingChanged);
    connect(global, &Global::isFocusingMinimizingChanged, this, &FocusState::isFocusingMinimizingChanged);
    connect(_data, &ObservableMap::changed, this, [this](const QString &key) {
        if (_writing)
            return;
        _json.remove(key);
        if (key == QLatin1String(FocusStateKey::focusProcess))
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

bool FocusState::isFocusing() const { return Global::instance()->isFocusing(); }
void FocusState::setIsFocusing(bool focusing) { Global::instance()->setIsFocusing(focusing); }
bool FocusState::isFocusingMinimizing() const { return Global::instance()->isFocusingMinimizing(); }
void FocusState::setIsFocusingMinimizing(bool minimizing) { Global::instance()->setIsFocusingMinimizing(minimizing); }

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
        _timeline = FocusTimelineCodec::fromVariant(_data->value(FocusStateKey::focusProcess).toList());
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
    _data->set(FocusStateKey::focusProcess, FocusTimelineCodec::toVariant(_timeline));
    _writing = false;
}
