#include "home_page_state.h"

#include "global.h"

HomePageState::HomePageState(QString pageName, QObject *parent) : QObject(parent), _pageName(std::move(pageName)) {
    connect(Global::instance(), &Global::pageChanged, this, &HomePageState::isCurrentChanged);
}

HomePageState *HomePageState::of(const QString &name) {
    return qobject_cast<HomePageState *>(Global::instance()->pageKeyList.value(name));
}

bool HomePageState::isCurrent() const { return Global::instance()->page() == _pageName; }

void HomePageState::refresh() {
    if (!isCurrent()) {
        setOutOfDate(true);
        return;
    }
    runReload();
}

void HomePageState::runReload() {
    setOutOfDate(false);
    ++_reloadCount;
    reload();
    Q_EMIT reloaded();
}

void HomePageState::setFloatingActionButton(QQmlComponent *button) {
    if (_floatingActionButton == button)
        return;
    _floatingActionButton = button;
    Q_EMIT floatingActionButtonChanged();
    // A page built after the switch to it (between frames) offers its
    // button late: the shell takes it then.
    if (isCurrent())
        Global::instance()->setHomeFloatingActionButton(button);
}

void HomePageState::setOutOfDate(bool outOfDate) {
    if (_outOfDate == outOfDate)
        return;
    _outOfDate = outOfDate;
    Q_EMIT outOfDateChanged();
}
