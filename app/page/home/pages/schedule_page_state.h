#pragma once

#include <QDate>

#include "page/home/home_page_state.h"

// The schedule page ("schedule") as far as the shell uses it: the selected
// day, the lite view's card index, the refresh that drops a call within
// 300 ms of the one before, and the new-todo action of its hot key.
class SchedulePageState : public HomePageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the home shell")
    Q_PROPERTY(QDate selectedDay READ selectedDay WRITE setSelectedDay NOTIFY selectedDayChanged)
    Q_PROPERTY(int liteViewCardIndex READ liteViewCardIndex WRITE setLiteViewCardIndex NOTIFY
                   liteViewCardIndexChanged)
public:
    explicit SchedulePageState(QObject *parent = nullptr);

    QDate selectedDay() const { return _selectedDay; }
    void setSelectedDay(const QDate &day);
    int liteViewCardIndex() const { return _liteViewCardIndex; }
    void setLiteViewCardIndex(int index);

    // Drops a call that comes within 300 ms of the previous one.
    void refresh() override;

    // Ctrl/Meta+N on this page: the todo editor for a new todo due today.
    Q_INVOKABLE void addTodoForToday();

Q_SIGNALS:
    void selectedDayChanged();
    void liteViewCardIndexChanged();
    // The todo editor is asked for, for a new todo on `day`.
    void todoEditorRequested(const QDate &day);

private:
    QDate _selectedDay;
    int _liteViewCardIndex = 0;
    qint64 _lastRefreshMs = -1;
};
