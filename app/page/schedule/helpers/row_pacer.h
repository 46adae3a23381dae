#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>

// Makes the cards of a list's rows a few at a time between frames, so that
// rows that arrive together never hold the window while their cards are
// built. A row asks for its card (ask) and waits; a row gets its card by its
// `made` property turning true (a row that makes its card in pieces asks
// again from there). Every turn gives rows their card one at a time: it
// makes at least one, and starts another only while the time spent and that
// of the last card made fit in `budgetMs`. A turn comes right after each
// frame of the view's window while rows wait (a turn and a frame never run
// back to back), or 2 x kTurnMs after the last turn when no frame came.
// Rows in sight of `view` come first, top to bottom, then the others,
// nearest first. Rows hidden meanwhile (a list keeping them aside to reuse)
// wait until shown again, and rows let go of drop out.
class RowPacer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The item whose bounds are "in sight" (the list).
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(int budgetMs READ budgetMs WRITE setBudgetMs NOTIFY budgetMsChanged)
public:
    static constexpr int kTurnMs = 16;
    static constexpr int kBudgetMs = 3;
    using Clock = std::function<qint64()>;

    explicit RowPacer(QObject *parent = nullptr);

    QQuickItem *view() const { return _view; }
    void setView(QQuickItem *view);
    int budgetMs() const { return _budgetMs; }
    void setBudgetMs(int ms);
    // The rows waiting for their card.
    int waiting() const { return int(_rows.size()); }
    // Nanoseconds from any fixed start; a steady clock unless a test hands one.
    void setClock(Clock clock) { _clock = std::move(clock); }

    // `row` waits for its card (a row asking again keeps its place).
    Q_INVOKABLE void ask(QQuickItem *row);
    // One turn now: what the turn timer runs.
    void turn();

Q_SIGNALS:
    void viewChanged();
    void budgetMsChanged();

private:
    // The waiting row to make next, or -1 when none is shown.
    qsizetype next() const;
    void schedule();
    void followWindow(QQuickWindow *window);
    void afterFrame();

    QPointer<QQuickItem> _view;
    QPointer<QQuickWindow> _window;
    QMetaObject::Connection _frames;
    QMetaObject::Connection _windowChange;
    int _budgetMs = kBudgetMs;
    QList<QPointer<QQuickItem>> _rows;
    QTimer _turns;
    Clock _clock;
    // What the last card made cost, in nanoseconds.
    qint64 _lastCostNs = 0;
};
