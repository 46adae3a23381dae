/*
 * Asks the user for a file or folder in a coroutine that yields a path, or empty text on cancel or
 * when no dialog can be made. A request goes first to a substitute handler if one is set, then
 * past a check for a widget application, and last to a QFileDialog that is configured, shown and
 * awaited. The handler and the dark-colour provider sit in function-local statics, so a setting
 * holds for the whole process until it is replaced.
 */
#include "file_picker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QStandardPaths>
#include <QStyle>
#include <QTranslator>
#include <QWindow>
#include <qcoro/qcorosignal.h>

#include "core_log.h"
#include "global.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "utils/ui_bridge.h"

namespace {

FilePicker::Handler &handlerSlot() {
    static FilePicker::Handler handler;
    return handler;
}

std::function<bool()> &darkSlot() {
    static std::function<bool()> provider;
    return provider;
}

// The Chinese source text is itself the lookup key, so editing a literal passed here also changes
// which translation is found.
QString t(const char *text) { return i18n(QString::fromUtf8(text)); }

// Qt's own texts of the dialog (columns, tool tips, its context menu) follow
// the app's language when Qt's translations are installed; the labels the
// app sets itself are translated by the app's own tables either way.
void followLanguage() {
    // State kept between calls: `installed` is the active translator, null for English or after a
    // failed load, and `loadedFor` is the tag handled last.
    static QTranslator *installed = nullptr;
    static QString loadedFor;
    const QString tag = BetterI18N::getCurrentLanguage().tag;
    if (tag == loadedFor)
        return;
    // Noted before loading, so a language without installed translations is tried and logged once,
    // not at each opening, until the tag changes.
    loadedFor = tag;
    // Comes before the English return below, so that switching to English also drops the former
    // language. The translator is taken out of the application before it is deleted.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (tag.startsWith(QLatin1String("en")))
        return;
    auto *translator = new QTranslator;
    const QLocale locale(QString(tag).replace(QLatin1Char('-'), QLatin1Char('_')));
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        qCInfo(lcCore).noquote() << "file dialog: Qt's translations for" << tag
                                 << "are not installed; its own texts stay in English";
        delete translator;
    }
}

// The dark colours of Qt's own dialog (the light ones are the style's).
QPalette darkPalette() {
    QPalette p;
    const QColor window(0x2B, 0x2B, 0x2B), base(0x1F, 0x1F, 0x1F), text(0xE8, 0xE8, 0xE8), muted(0x80, 0x80, 0x80);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x45, 0x45, 0x45));
    p.setColor(QPalette::Midlight, QColor(0x3C, 0x3C, 0x3C));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Dark, QColor(0x1A, 0x1A, 0x1A));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x42, 0x7F, 0xD9));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6A, 0xA8, 0xFF));
    // Must follow the calls above: setColor without a group writes the role for the disabled group
    // too and would overwrite these muted colours.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, muted);
    return p;
}

// Can be null when there is no registered window and none has focus; the caller then leaves size
// and position to Qt.
QWindow *appWindow() {
    if (Global *global = Global::instance())
        if (auto *window = qobject_cast<QWindow *>(global->appWindow()))
            return window;
    return QGuiApplication::focusWindow();
}

// The request is taken by value so that it lives in the coroutine frame and stays valid across the
// wait.
QCoro::Task<QString> pickWithDialog(FilePicker::Request request) {
    followLanguage();
    const bool folder = request.mode == FilePicker::Mode::folder;
    QPointer<QFileDialog> dialog = new QFileDialog;
    // The dialog has to survive its own closing, because the selection is read after `finished`.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setFileMode(folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
    if (folder)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    if (!request.nameFilters.isEmpty())
        dialog->setNameFilters(request.nameFilters);
    dialog->setWindowTitle(!request.title.isEmpty() ? request.title : folder ? t("选择文件夹") : t("选择文件"));
    const QString start = request.startFolder.isEmpty()
                              ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                              : request.startFolder;
    dialog->setDirectory(QDir(start).exists() ? start : QDir::homePath());
    dialog->setLabelText(QFileDialog::LookIn, t("查找范围"));
    dialog->setLabelText(QFileDialog::FileName, folder ? t("文件夹") : t("文件名"));
    dialog->setLabelText(QFileDialog::FileType, t("文件类型"));
    dialog->setLabelText(QFileDialog::Accept, folder ? t("选择") : t("打开"));
    dialog->setLabelText(QFileDialog::Reject, t("取消"));
    // The first call tests that a provider is set, since invoking an empty std::function throws.
    // The answer is taken once per opening, so a later theme change does not recolour an open
    // dialog.
    const bool dark = darkSlot() && darkSlot()();
    dialog->setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    // Locks the app window while it is open; placed over it.
    dialog->setWindowModality(Qt::ApplicationModal);
    if (QWindow *window = appWindow()) {
        // Never larger than the app window: a 1000 by 700 window gets a 760 by 480 dialog, a 600
        // by 400 window one of 600 by 400.
        const QSize size(qMin(760, window->width()), qMin(480, window->height()));
        dialog->resize(size);
        dialog->move(window->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }
    // show(), not open(): open() would make it modal to a parent window it
    // does not have, which locks nothing.
    dialog->show();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    // The QPointer reads null if the dialog was destroyed in the meantime; that ends like a
    // cancel.
    if (!dialog)
        co_return QString();
    QString chosen;
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    // Deletion is left to the event loop, as the dialog's own code may still be on the call stack
    // here.
    dialog->deleteLater();
    co_return chosen;
}

} // namespace

void FilePicker::setHandler(Handler handler) { handlerSlot() = std::move(handler); }

void FilePicker::setDarkProvider(std::function<bool()> provider) { darkSlot() = std::move(provider); }

bool FilePicker::canShowDialog() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

QCoro::Task<QString> FilePicker::pick(Request request) {
    if (handlerSlot()) {
        // Copied because setHandler may replace the slot while the handler's coroutine is
        // suspended, which would destroy captures it still uses.
        const Handler handler = handlerSlot();
        co_return co_await handler(request);
    }
    if (!canShowDialog()) {
        // Qt's dialog is a widget: without a widget application it cannot
        // be made, and making it would end the process.
        qCWarning(lcCore) << "file dialog: cannot be shown without a widget application";
        UiBridge::instance()->toast(t("无法打开文件选择器"), 2000);
        co_return QString();
    }
    co_return co_await pickWithDialog(std::move(request));
}
