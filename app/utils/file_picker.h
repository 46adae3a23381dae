#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

// The one way the app asks the user for a file or a folder. It opens the
// desktop's own file dialog where the platform offers one (a portal or
// desktop theme), else Qt's file dialog drawn in the app's light or dark
// colours and with its labels in the app's language. The dialog is modal to
// the app window. A picker that cannot be shown (no widget application, as
// in a plain QGuiApplication) toasts "无法打开文件选择器" and answers "" as a
// cancel would: the caller goes on, the app never ends over it.
class FilePicker {
public:
    enum class Mode { openFile, folder };
    struct Request {
        Mode mode = Mode::openFile;
        // The dialog's title; "" gives "选择文件" or "选择文件夹".
        QString title;
        // Name filters such as "图片 (*.png *.jpg)"; none: every file.
        QStringList nameFilters;
        // The folder the dialog starts in; "" is the documents folder.
        QString startFolder;
    };

    // The chosen file or folder as a local path; "" when the user cancelled
    // or no dialog could be shown.
    static QCoro::Task<QString> pick(Request request);

    // Tests answer in place of the dialog (an empty handler restores it).
    using Handler = std::function<QCoro::Task<QString>(const Request &)>;
    static void setHandler(Handler handler);

    // Whether the app is drawn dark right now (the composition root hands
    // over the app theme's answer); without it the dialog uses the light
    // colours.
    static void setDarkProvider(std::function<bool()> provider);

    // Whether a dialog can be shown in this process at all.
    static bool canShowDialog();
};
