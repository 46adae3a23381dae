#include "database_worker.h"

#include <QCoreApplication>
#include <QEvent>

DatabaseWorker::DatabaseWorker(const QString &name, QObject *parent) : QObject(parent) {
    _thread.setObjectName(name);
    _context = new QObject;
    _context->moveToThread(&_thread);
    _thread.start();
}

DatabaseWorker::~DatabaseWorker() { stop(); }

void DatabaseWorker::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(_context, std::move(fn), Qt::QueuedConnection);
}

void DatabaseWorker::stop() {
    if (!_running)
        return;
    _running = false;
    // Queued behind every job: they all run before the loop ends.
    QMetaObject::invokeMethod(_context, [this] { _thread.quit(); }, Qt::QueuedConnection);
    _thread.wait();
    delete _context;
    _context = nullptr;
    // The completions of the last jobs are posted to this object.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
