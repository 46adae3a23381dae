// The app's file picker: Qt's dialog in the app's colours and language,
// modal, answering the chosen path or "" when cancelled; and, where no
// dialog can be made (no widget application), a toast instead of an end of
// the process. Built twice: with QApplication and with a plain
// QCoreApplication (FILE_PICKER_WITHOUT_WIDGETS).
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "recording_ui_bridge.h"
#include "utils/file_picker.h"
#include "wait_for.h"

namespace {
// The picker's dialog once it is open.
QFileDialog *openDialog() {
#ifndef FILE_PICKER_WITHOUT_WIDGETS
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
            return dialog;
#endif
    return nullptr;
}
} // namespace

class TestFilePicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
#ifndef FILE_PICKER_WITHOUT_WIDGETS
    // The dialog is drawn in the app's light or dark colours, with its
    // labels in the app's language, locks the app, and answers the chosen
    // file or folder ("" on cancel).
    void dialogFollowsTheAppAndAnswers_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("accept");
        QTest::newRow("dark, file") << true << false << true;
        QTest::newRow("light, folder") << false << true << true;
        QTest::newRow("dark, cancelled") << true << false << false;
    }
    void dialogFollowsTheAppAndAnswers() {
        QFETCH(bool, dark);
        QFETCH(bool, folder);
        QFETCH(bool, accept);
        FilePicker::setDarkProvider([dark] { return dark; });
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("theme.qvk"));
        QFile(file).open(QIODevice::WriteOnly);

        FilePicker::Request request;
        request.mode = folder ? FilePicker::Mode::folder : FilePicker::Mode::openFile;
        request.startFolder = dir.path();
        QString answer = QStringLiteral("unset");
        auto task = [](FilePicker::Request r, QString *out) -> QCoro::Task<> {
            *out = co_await FilePicker::pick(std::move(r));
        }(request, &answer);
        QTRY_VERIFY(openDialog());
        QFileDialog *dialog = openDialog();
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog->windowTitle(), folder ? QStringLiteral("选择文件夹") : QStringLiteral("选择文件"));
        QCOMPARE(dialog->labelText(QFileDialog::Reject), QStringLiteral("取消"));
        QCOMPARE(dialog->labelText(QFileDialog::Accept), folder ? QStringLiteral("选择") : QStringLiteral("打开"));
        const int lightness = dialog->palette().color(QPalette::Window).lightness();
        QVERIFY2(dark ? lightness < 80 : lightness > 170, qPrintable(QString::number(lightness)));
        QVERIFY(dark ? dialog->palette().color(QPalette::Text).lightness() > 170
                     : dialog->palette().color(QPalette::Text).lightness() < 80);
        if (accept) {
            if (!folder)
                dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        } else {
            dialog->reject();
        }
        QTRY_VERIFY(answer != QLatin1String("unset"));
        QCOMPARE(answer, accept ? (folder ? dir.path() : file) : QString());
        QTRY_VERIFY(!openDialog());
        FilePicker::setDarkProvider({});
    }
#else
    // No widget application: no dialog can be made. The caller gets "" as
    // for a cancel, the user a toast, and the process goes on.
    void withoutWidgetsItToastsAndAnswersNothing() {
        RecordingUiBridge ui;
        QVERIFY(!FilePicker::canShowDialog());
        const QString answer = Tests::waitFor(FilePicker::pick({}));
        QCOMPARE(answer, QString());
        QCOMPARE(ui.toasts, (QList<QPair<QString, int>>{{QStringLiteral("无法打开文件选择器"), 2000}}));
    }
#endif

    // Tests (and the journeys) answer in place of the dialog.
    void aHandlerAnswersInsteadOfTheDialog() {
        RecordingUiBridge ui;
        FilePicker::Request seen;
        FilePicker::setHandler([&seen](const FilePicker::Request &r) -> QCoro::Task<QString> {
            seen = r;
            co_return QStringLiteral("/picked/file.qvk");
        });
        FilePicker::Request request;
        request.title = QStringLiteral("导入自定义主题");
        QCOMPARE(Tests::waitFor(FilePicker::pick(request)), QStringLiteral("/picked/file.qvk"));
        QCOMPARE(seen.title, QStringLiteral("导入自定义主题"));
        QVERIFY(ui.toasts.isEmpty());
        FilePicker::setHandler({});
    }
};

#ifdef FILE_PICKER_WITHOUT_WIDGETS
QTEST_GUILESS_MAIN(TestFilePicker)
#else
QTEST_MAIN(TestFilePicker)
#endif
#include "tst_file_picker.moc"
