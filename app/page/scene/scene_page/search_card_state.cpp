/*
 * Numbers each edit and starts a timer for it; only a timer still holding the latest number
 * reports the text, then resets the count to -1.
 */
#include "search_card_state.h"

#include <QPointer>

#include "utils/clock.h"

void SearchCardState::setText(const QString &text) {
    if (_text == text)
        return;
    _text = text;
    Q_EMIT textChanged();
    edited();
}

void SearchCardState::edited() {
    const int mine = ++_editCount;
    Q_EMIT editCountChanged();
    Clock::singleShot(kDebounceMs, this, [this, mine] {
        // With edits at 0 and 300 ms, the timer due at 500 finds a newer number and leaves, and
        // the one due at 800 reports.
        if (_editCount != mine)
            return;
        _editCount = -1;
        Q_EMIT editCountChanged();
        Q_EMIT fired(_text);
    });
}
