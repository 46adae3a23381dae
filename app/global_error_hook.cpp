/*
 * Routes Qt messages and caught exceptions into handleError, which picks one outcome for each
 * error. Once install() has run, messageHandler prints each message redacted through the previous
 * handler and passes on critical messages and script errors, queued to the application's thread
 * when they come from another. Exceptions arrive through reportException, which prints them
 * itself. For an error to be reported, the clipboard is filled at once, while the toast and the
 * sender run on a later turn of the event loop.
 */
#include "global_error_hook.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>

#include "device_info.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "utils/clock.h"
#include "utils/redaction.h"
#include "utils/ui_bridge.h"

namespace {

// Null until install() has stored the handler it replaced; printLine writes to stderr meanwhile.
QtMessageHandler g_previousHandler = nullptr;
bool g_installed = false;
// Kept per thread, so a thread busy in the hook does not stop another thread's errors from being
// handled.
thread_local bool t_inHook = false;

std::function<void(const QString &, const QString &)> &reportSender() {
    // A function-local static is built on first use, so the sender can be set at any point of
    // start-up. It stays empty until setReportSender() fills it.
    static std::function<void(const QString &, const QString &)> sender;
    return sender;
}

// Errors that are known to be harmless: layout and paint noise, lost
// connections, cancelled sign-ins and controllers used after their view
// closed.
const QStringList &ignoredTexts() {
    // Matched as case-sensitive substrings anywhere in the raw text, so a short entry such as
    // "Render" also covers longer words that contain it.
    static const QStringList texts = {
        QStringLiteral("Render"),
        QStringLiteral("No address associated with hostname"),
        QStringLiteral("Image upload failed due to loss of GPU access."),
        QStringLiteral("AuthorizationErrorCode.canceled"),
        QStringLiteral("sign_in_failed, com.google.GIDSignIn, access_denied"),
        QStringLiteral("Software caused connection abort"),
        QStringLiteral("Web view controller (Android) used after being disposed"),
        QStringLiteral("Web view controller (macOS) used after being disposed"),
        QStringLiteral("Web view controller (Windows) used after being disposed"),
        QStringLiteral("QR scanner controller used after being disposed"),
    };
    return texts;
}

// A warning that is a script error in QML/JavaScript ("TypeError: ...").
bool isScriptError(const QString &message) {
    // The word boundary limits this to the listed names and a bare "Error:". "TypeError: x is
    // null" matches, "NetworkError: x" does not.
    static const QRegularExpression error(QStringLiteral("\\b(?:Type|Reference|Range|Syntax|URI|Eval)?Error:"));
    return error.match(message).hasMatch();
}

// Keeps what stands before the first "+": "1.2.3+45" gives "1.2.3".
QString versionName() { return QString::fromLatin1(TARVO_VERSION_TEXT).section(QLatin1Char('+'), 0, 0); }

void printLine(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (t_inHook) { // a message from inside the hook: print only
        printLine(type, context, redactSecrets(message));
        return;
    }
    // Handling an error can log messages of its own. With the flag set they come back only to be
    // printed, which prevents endless recursion.
    t_inHook = true;
    const QString redacted = redactSecrets(message);
    printLine(type, context, redacted);
    // The script error test reads the raw message, and handleError gets it raw too, as it matches
    // first and redacts afterwards.
    const bool isError = type == QtCriticalMsg || type == QtFatalMsg || (type == QtWarningMsg && isScriptError(message));
    // Qt ends the process once the handler returns from a fatal message, so a queued toast or
    // report would never run; it is only printed.
    if (isError && type != QtFatalMsg) {
        // Without an application object, before start-up or after shutdown, there is no UI thread
        // to hand the error to, and printing is all that happens.
        QCoreApplication *app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread())
            GlobalErrorHook::handleError(message);
        else if (app)
            QMetaObject::invokeMethod(app, [message] { GlobalErrorHook::handleError(message); }, Qt::QueuedConnection);
    }
    t_inHook = false;
}

} // namespace

void GlobalErrorHook::install() {
    // A second installation would store messageHandler as its own previous handler, and printLine
    // would then call itself without end.
    if (g_installed)
        return;
    g_installed = true;
    g_previousHandler = qInstallMessageHandler(messageHandler);
}

bool GlobalErrorHook::isInstalled() { return g_installed; }

void GlobalErrorHook::setReportSender(std::function<void(const QString &, const QString &)> sender) {
    reportSender() = std::move(sender);
}

QString GlobalErrorHook::avatarStoragePrefix() {
    QString base = QString::fromLocal8Bit(qgetenv("TARVO_AVATAR_BASE"));
    if (base.isEmpty())
        base = QStringLiteral("https://storage.tarvo.example");
    // Strips every trailing slash, so a base ending in "//" still yields a single slash before
    // "avatars".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/avatars");
}

bool GlobalErrorHook::isIgnored(const QString &text, const QString &stack) {
    for (const QString &known : ignoredTexts())
        if (text.contains(known))
            return true;
    // The pie-chart painter reports rounding trouble while it animates.
    return stack.contains(QLatin1String("PieChartPainter::paint"));
}

QString GlobalErrorHook::reportText(const QString &text, const QString &stack, const QDateTime &at) {
    return versionName() + QLatin1Char(' ') + QString::number(TARVO_BUILD_NUMBER) + QLatin1Char(' ') +
           at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char(' ') + text + QLatin1Char('\n') + stack;
}

GlobalErrorHook::Outcome GlobalErrorHook::handleError(const QString &rawText, const QString &rawStack) {
    // This check and the avatar check read the raw text, so neither depends on what redaction
    // replaces. The order matters: an ignored error never reloads the account.
    if (isIgnored(rawText, rawStack))
        return Outcome::Ignored;
    if (rawText.contains(avatarStoragePrefix())) {
        AccountManager *account = Global::instance()->accountManager();
        // Signed out there is nothing to reload, but the outcome stays AccountReloaded and the
        // user sees no toast.
        if (account->isSignedIn())
            account->reloadInfo();
        return Outcome::AccountReloaded;
    }
    const QString text = redactSecrets(rawText);
    const QString stack = redactSecrets(rawStack);
    // The clipboard needs a QGuiApplication; under a plain QCoreApplication this step is skipped.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        gui->clipboard()->setText(text + QLatin1Char('\n') + stack);
    const QString report = reportText(text, stack, Clock::instance()->now());
    // Deferred so that toast and sender run after the message handler has returned. The lambda
    // holds copies of both texts, and the sender is looked up when it runs, so one installed in
    // between is used.
    Clock::singleShot(0, Global::instance(), [text, report] {
        UiBridge::instance()->toast(i18n(QStringLiteral("发生错误：")) + text + QLatin1Char('\n') +
                                        i18n(QStringLiteral("详细信息已复制到剪贴板，欢迎通过社区交流群反馈给开发者")),
                                    2000);
        if (reportSender())
            reportSender()(QString::fromLatin1(kTarvoPlatformName), report);
    });
    return Outcome::Reported;
}

void GlobalErrorHook::reportException(const std::exception &error, const QString &where) {
    const QString text = QString::fromUtf8(error.what());
    const QString stack = where.isEmpty() ? QString() : QStringLiteral("at ") + where;
    // Written straight to stderr, because a Qt critical message would pass through the hook and be
    // handled a second time.
    std::fprintf(stderr, "%s\n%s\n", qPrintable(redactSecrets(text)), qPrintable(redactSecrets(stack)));
    handleError(text, stack);
}

void GlobalErrorHook::reportException(std::exception_ptr error, const QString &where) {
    try {
        // A null pointer does nothing. Rethrowing is the way to reach the stored exception's type;
        // one not derived from std::exception is reported as "unknown error".
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        reportException(e, where);
    } catch (...) {
        reportException(std::runtime_error("unknown error"), where);
    }
}
