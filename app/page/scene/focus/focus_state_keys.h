#pragma once

// The keys of the focus state (Global::focusState "data") and of the
// running-focus snapshot, written once. Plain character arrays, so that one
// name serves the observable map (QString) and the ordered JSON of the
// snapshot alike.
namespace FocusStateKey {

inline constexpr char dAction[] = "dAction";
inline constexpr char actionName[] = "actionName";
inline constexpr char name[] = "name";
inline constexpr char boxData[] = "boxData";
inline constexpr char style[] = "style";
inline constexpr char data[] = "data";
inline constexpr char focusProcess[] = "focusProcess";
inline constexpr char remainTime[] = "remainTime";
inline constexpr char pastTime[] = "pastTime";
inline constexpr char repeat[] = "repeat";
inline constexpr char currentTotalTime[] = "currentTotalTime";
inline constexpr char nowType[] = "nowType";
inline constexpr char isFinished[] = "isFinished";
inline constexpr char fullscreen[] = "fullscreen";
inline constexpr char floatingWindow[] = "floatingWindow";
inline constexpr char dnd[] = "dnd";
inline constexpr char keepScreenOn[] = "keepScreenOn";
inline constexpr char focusTogether[] = "focusTogether";

// Only in the snapshot: the controller's two flags, and what the focus did
// to the system (undone at its finish, also after a restart).
inline constexpr char waitingOnNextPeriod[] = "waitingOnNextPeriod";
inline constexpr char moveOnNextPeriod[] = "moveOnNextPeriod";
inline constexpr char mutedByFocus[] = "mutedByFocus";
inline constexpr char keepScreenOnByFocus[] = "keepScreenOnByFocus";

} // namespace FocusStateKey

// The kinds of timeline entries (and values of nowType).
namespace FocusEntryType {
inline constexpr char work[] = "work";
inline constexpr char rest[] = "rest";
inline constexpr char pause[] = "pause";
inline constexpr char finish[] = "finish";
} // namespace FocusEntryType
