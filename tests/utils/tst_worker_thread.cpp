// Jobs run off the UI thread and their results come back on it, whole, also
// for jobs that are over before anyone waits, and with many at once.
#include <QTest>
#include <QThread>
#include <atomic>

#include "utils/worker_thread.h"
#include "wait_for.h"

class TestWorkerThread : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resultComesBackOnTheCallingThread() {
        QThread *ui = QThread::currentThread();
        const QString name = QStringLiteral("预览-") + QString::number(42);
        auto coroutine = [ui, name]() -> QCoro::Task<QStringList> {
            QThread *ranOn = nullptr;
            auto job = [name, &ranOn] {
                ranOn = QThread::currentThread();
                return QStringList{name, name + QStringLiteral(".png")};
            };
            const QStringList out = co_await runOnWorkerThread(job);
            // Resumed on the UI thread, after the job ran elsewhere; the
            // caller's captures are still whole.
            if (QThread::currentThread() != ui || !ranOn || ranOn == ui || name.isEmpty())
                co_return QStringList();
            co_return out;
        };
        QCOMPARE(Tests::waitFor(coroutine()), QStringList({name, name + QStringLiteral(".png")}));
    }

    // Many jobs that end at once (before their awaiting coroutine suspends
    // for long), side by side: each result reaches its own caller.
    void manyShortJobsEachCompleteOnce() {
        std::atomic<int> ran = 0;
        int completed = 0;
        QList<QString> results;
        auto one = [&](int i) -> QCoro::Task<> {
            const QString text = QString::number(i);
            auto job = [text, &ran] {
                ++ran;
                return text + text;
            };
            const QString result = co_await runOnWorkerThread(job);
            results << result;
            ++completed;
        };
        for (int i = 0; i < 40; ++i)
            one(i);
        QTRY_COMPARE(completed, 40);
        QCOMPARE(ran.load(), 40);
        QCOMPARE(results.size(), 40);
        QVERIFY(results.contains(QStringLiteral("3939")));
    }

    void voidJobRuns() {
        std::atomic<bool> ran = false;
        auto coroutine = [&]() -> QCoro::Task<bool> {
            auto job = [&ran] { ran = true; };
            co_await runOnWorkerThread(job);
            co_return ran.load();
        };
        QVERIFY(Tests::waitFor(coroutine()));
    }
};

QTEST_MAIN(TestWorkerThread)
#include "tst_worker_thread.moc"
