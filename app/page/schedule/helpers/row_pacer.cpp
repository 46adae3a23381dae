#include "row_pacer.h"

#include <QElapsedTimer>
#include <limits>

RowPacer::RowPacer(QObject *parent) : QObject(parent) {
    _turns.setInterval(2 * kTurnMs);
    _turns.setTimerType(Qt::PreciseTimer);
    connect(&_turns, &QTimer::timeout, this, &RowPacer::turn);
    _clock = [] {
        static QElapsedTimer steady;
        if (!steady.isValid())
            steady.start();
        return steady.nsecsElapsed();
    };
}

void RowPacer::setView(QQuickItem *view) {
    if (_view == view)
        return;
    disconnect(_windowChange);
    _view = view;
    if (view)
        _windowChange = connect(view, &QQuickItem::windowChanged, this, &RowPacer::followWindow);
    followWindow(view ? view->window() : nullptr);
    Q_EMIT viewChanged();
}

void RowPacer::followWindow(QQuickWindow *window) {
    if (_window == window)
        return;
    disconnect(_frames);
    _window = window;
    // Queued: the turn runs once the frame is done and the event loop has
    // had its turn, whichever thread presents the frames.
    if (window)
        _frames = connect(window, &QQuickWindow::frameSwapped, this, &RowPacer::afterFrame, Qt::QueuedConnection);
}

void RowPacer::afterFrame() {
    if (next() >= 0)
        turn();
}

void RowPacer::setBudgetMs(int ms) {
    if (_budgetMs == ms)
        return;
    _budgetMs = ms;
    Q_EMIT budgetMsChanged();
}

void RowPacer::ask(QQuickItem *row) {
    if (!row || _rows.contains(row))
        return;
    _rows.append(row);
    // A hidden row's turn comes once it is shown again.
    connect(row, &QQuickItem::visibleChanged, this, &RowPacer::schedule, Qt::UniqueConnection);
    schedule();
}

void RowPacer::schedule() {
    // A turn for rows shown when no frame comes first.
    if (next() < 0)
        _turns.stop();
    else if (!_turns.isActive())
        _turns.start();
}

qsizetype RowPacer::next() const {
    const qreal sightHeight = _view ? _view->height() : 0;
    qsizetype best = -1;
    qreal bestDistance = std::numeric_limits<qreal>::max();
    qreal bestTop = 0;
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        QQuickItem *row = _rows[i];
        if (!row || !row->isVisible())
            continue;
        // How far the row lies from the view's bounds: 0 in sight, else
        // 1 and more (a row that only touches an edge is out of sight).
        const QRectF at = _view ? _view->mapRectFromItem(row, QRectF(0, 0, row->width(), row->height()))
                                : QRectF(0, row->y(), row->width(), row->height());
        const bool inSight = at.bottom() > 0 && at.top() < sightHeight;
        const qreal distance = inSight ? 0 : 1 + (at.bottom() <= 0 ? -at.bottom() : at.top() - sightHeight);
        if (best < 0 || distance < bestDistance || (distance == bestDistance && at.top() < bestTop)) {
            best = i;
            bestDistance = distance;
            bestTop = at.top();
        }
    }
    return best;
}

void RowPacer::turn() {
    _rows.removeAll(nullptr);
    const qint64 budgetNs = qint64(_budgetMs) * 1'000'000;
    const qint64 start = _clock();
    for (bool first = true;; first = false) {
        const qsizetype index = next();
        if (index < 0)
            break;
        if (!first && _clock() - start + _lastCostNs > budgetNs)
            break;
        QPointer<QQuickItem> row = _rows.takeAt(index);
        disconnect(row, &QQuickItem::visibleChanged, this, &RowPacer::schedule);
        const qint64 before = _clock();
        row->setProperty("made", true);
        _lastCostNs = _clock() - before;
        // Making a card can let rows go (a list relaid out).
        _rows.removeAll(nullptr);
    }
    _turns.stop();
    schedule();
}
