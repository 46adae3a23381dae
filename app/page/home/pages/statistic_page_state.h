#pragma once

#include <QDateTime>

#include "page/home/home_page_state.h"

// The statistics page ("statistic") as far as the shell uses it: its
// refresh and the action of its hot key and floating button, the creation
// of a focus record entered by hand.
class StatisticPageState : public HomePageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the home shell")
public:
    explicit StatisticPageState(QObject *parent = nullptr);

    // Ctrl/Meta+N on this page and the floating button: a focus record
    // entered by hand, dated now.
    Q_INVOKABLE void createFocusRecord();

Q_SIGNALS:
    void focusRecordCreationRequested(const QDateTime &when);
};
