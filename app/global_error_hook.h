#pragma once

#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>

// The app-wide error hook: every error that Qt, QML or a caught exception at
// an asynchronous boundary reports is printed; known harmless ones are
// ignored; an error naming the avatar storage reloads the account; any other
// is copied to the clipboard, shown as a toast and reported to the server.
// Everything it prints, shows, copies or sends is redacted first.
class GlobalErrorHook {
public:
    enum class Outcome { Ignored, AccountReloaded, Reported };

    // Installs the message handler (once).
    static void install();
    static bool isInstalled();

    // Call from a catch block at an asynchronous boundary (slot, timer,
    // coroutine, Q_INVOKABLE): prints and handles the exception.
    static void reportException(const std::exception &error, const QString &where = {});
    static void reportException(std::exception_ptr error, const QString &where = {});

    // The rules for one error (text and stack trace), on the UI thread.
    static Outcome handleError(const QString &text, const QString &stack = {});
    static bool isIgnored(const QString &text, const QString &stack);
    // Version, build number, local time, the text, a newline and the stack.
    static QString reportText(const QString &text, const QString &stack, const QDateTime &at);
    // Where error reports go ({"platform": "windows", "error": text} to
    // "/app/error"); the API client installs it. Without one, reports are
    // only printed.
    static void setReportSender(std::function<void(const QString &platform, const QString &text)> sender);
    // The object-storage address prefix of avatars (TARVO_AVATAR_BASE, or
    // the default under the .example domain) followed by "/avatars".
    static QString avatarStoragePrefix();
};
