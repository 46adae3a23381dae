#pragma once

#include "page/home/home_page_state.h"

// The me page ("me") as far as the shell uses it. It has no floating button.
class MePageState : public HomePageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the home shell")
public:
    explicit MePageState(QObject *parent = nullptr);

    void refresh() override { refresh(true, false); }
    // Does its work only while the me page is current, or when forced.
    void refresh(bool completeRefresh, bool force);
    QQmlComponent *getFloatingActionButton() const override { return nullptr; }

    bool lastRefreshWasComplete() const { return _complete; }

private:
    bool _complete = true;
};
