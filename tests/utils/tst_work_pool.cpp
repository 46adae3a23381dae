// The app's background jobs run on its own pool, off the calling thread, and
// leave Qt's global pool free for Qt's own work even when every thread of the
// app's pool is busy; jobs still running when the application object goes
// end before it is gone.
#include <QCoreApplication>
#include <QProcess>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <cstdio>

#include "utils/work_pool.h"

namespace {

// A process of its own: a job is still running when the application object
// is destroyed. Prints the order in which the job and the object ended.
int exitWhileBusy(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    {
        QCoreApplication app(argc, argv);
        QSemaphore started;
        WorkPool::start([&started] {
            started.release();
            QThread::msleep(300);
            std::printf("job ended\n");
        });
        started.acquire();
    }
    std::printf("application gone\n");
    return 0;
}

} // namespace

class TestWorkPool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void jobsRunOnThePoolAndResultsComeBack() {
        QThread *caller = QThread::currentThread();
        QSemaphore hold;
        std::atomic<QThread *> ranOn = nullptr;
        QFuture<QString> future = WorkPool::run(
            [&](const QString &name) {
                ranOn = QThread::currentThread();
                hold.acquire();
                return name + QStringLiteral(".png");
            },
            QStringLiteral("预览"));
        // The job is counted by the app's pool while it runs, and Qt's pool
        // has nothing of it.
        QTRY_VERIFY(ranOn.load() != nullptr);
        QCOMPARE(WorkPool::instance()->activeThreadCount(), 1);
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        QVERIFY(ranOn.load() != caller);
        hold.release();
        QCOMPARE(future.result(), QStringLiteral("预览.png"));

        std::atomic<QThread *> startedOn = nullptr;
        WorkPool::start([&startedOn] { startedOn = QThread::currentThread(); });
        QTRY_VERIFY(startedOn.load() != nullptr);
        QVERIFY(startedOn.load() != caller);
    }

    // Every thread of the app's pool busy: work on Qt's global pool (what a
    // frame's parallel fills wait for) still runs at once, and the app's
    // jobs queued behind the busy ones all run once those end.
    void aBusyPoolLeavesQtsPoolFree() {
        QThreadPool *pool = WorkPool::instance();
        const int threads = pool->maxThreadCount();
        QSemaphore running, hold;
        std::atomic<int> ran = 0;
        for (int i = 0; i < threads + 3; ++i)
            WorkPool::start([&] {
                running.release();
                hold.acquire();
                ++ran;
            });
        QVERIFY(running.tryAcquire(threads, 5000));
        QFuture<int> qtWork = QtConcurrent::run([] { return 7; });
        QTRY_VERIFY_WITH_TIMEOUT(qtWork.isFinished(), 2000);
        QCOMPARE(qtWork.result(), 7);
        QCOMPARE(ran.load(), 0);
        hold.release(threads + 3);
        QVERIFY(pool->waitForDone(5000));
        QCOMPARE(ran.load(), threads + 3);
    }

    void aRunningJobEndsBeforeTheApplicationIsGone() {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--exit-while-busy")});
        QVERIFY(child.waitForFinished(10'000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), QByteArray("job ended\napplication gone\n"));
    }
};

int main(int argc, char **argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--exit-while-busy")
        return exitWhileBusy(argc, argv);
    QCoreApplication app(argc, argv);
    TestWorkPool test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_work_pool.moc"
