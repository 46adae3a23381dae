#pragma once

#include <QDateTime>

#include "page/home/home_page_state.h"
#include "page/statistic/statistic_page_model.h"

// The statistics page ("statistic") as the shell drives it. A refresh while
// the page is not current only hides the page body; while it is current it
// shows the body at once (with the records of the last load) and starts a
// new load of the records. The model's store watch, day-change timer and
// scene choice ask for the same refresh.
class StatisticPageState : public HomePageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the home shell")
    Q_PROPERTY(StatisticPageModel *model READ model CONSTANT)
public:
    explicit StatisticPageState(QObject *parent = nullptr);

    StatisticPageModel *model() const { return _model; }
    void refresh() override;

    // Ctrl/Meta+N on this page and the floating button: a focus record
    // entered by hand, dated now.
    Q_INVOKABLE void createFocusRecord();

Q_SIGNALS:
    void focusRecordCreationRequested(const QDateTime &when);

protected:
    void reload() override;

private:
    StatisticPageModel *_model;
};
