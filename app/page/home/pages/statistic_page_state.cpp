/*
 * Routes a refresh the model asks for into the page's own refresh(), which either marks the page
 * out of date or goes on to reload().
 */
#include "statistic_page_state.h"

#include "utils/clock.h"

StatisticPageState::StatisticPageState(QObject *parent)
    : HomePageState(QStringLiteral("statistic"), parent), _model(new StatisticPageModel(this)) {
    connect(_model, &StatisticPageModel::refreshRequested, this, &StatisticPageState::refresh);
    // Connected first, so a refreshRequested emitted inside start() already reaches refresh().
    _model->start();
}

void StatisticPageState::refresh() {
    if (!isCurrent()) {
        _model->setVisible(false);
        setOutOfDate(true);
        return;
    }
    runReload();
}

void StatisticPageState::reload() {
    _model->setVisible(true);
    _model->load();
}

void StatisticPageState::createFocusRecord() {
    const QDateTime now = Clock::instance()->now();
    Q_EMIT focusRecordCreationRequested(now);
    _model->createRecord();
}
