#include "me_page_state.h"

MePageState::MePageState(QObject *parent) : HomePageState(QStringLiteral("me"), parent) {}

void MePageState::refresh(bool completeRefresh, bool force) {
    _complete = completeRefresh;
    if (force || isCurrent())
        runReload();
    else
        setOutOfDate(true);
}
