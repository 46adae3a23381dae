/*
 * Writes the per-user files that tie a URL scheme and a menu launcher to an executable.
 * registerScheme checks its input, writes a desktop entry whose Exec line comes from execLine,
 * then passes the text of mimeapps.list through withDefaultApplication and saves it if it changed.
 * registerLauncher builds its entry from the same execLine and copies the icon. All writing goes
 * through writeWhole, which leaves identical files alone.
 */
#include "url_scheme_registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace UrlSchemeRegistration {

namespace {

// Writes the file unless it already holds exactly these bytes: the entries
// are registered at every start, and a rewrite waits for the disk (the
// commit syncs it) on the UI thread.
bool writeWhole(const QString &path, const QByteArray &bytes) {
    QFile existing(path);
    // The size is compared first, so a file of another length is not read at all.
    if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() && existing.readAll() == bytes)
        return true;
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place on commit, so readers never see
    // half an entry. A failed write makes commit return false, which is why the result of write is
    // not looked at.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

bool validScheme(const QString &scheme) {
    // The scheme becomes part of a file name and of a MIME type. At most 32 characters: "my-app"
    // passes, while "My", "1a" and "a/b" fail.
    static const QRegularExpression re(QStringLiteral("^[a-z][a-z0-9+.-]{0,31}$"));
    return re.match(scheme).hasMatch();
}

} // namespace

QString desktopFileName(const QString &scheme) { return scheme + QStringLiteral("-url-handler.desktop"); }

QString execLine(const QString &executablePath) {
    if (executablePath.isEmpty() || !QDir::isAbsolutePath(executablePath))
        return {};
    // A line break in the path would end the Exec line and let the rest be read as further keys.
    for (const QChar c : executablePath)
        if (c.category() == QChar::Other_Control)
            return {};
    // Inside a quoted argument, these four characters take a backslash.
    QString quoted;
    for (const QChar c : executablePath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // A literal percent sign is written twice (field codes start with one).
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The value is a string of the desktop entry format, whose own escape
    // rule doubles every backslash once more.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // Traced: /opt/a$b becomes /opt/a\$b by quoting, then /opt/a\\$b by the string rule. A
    // backslash in the path ends up as four, and 50% as 50%%. The string rule has to run last so
    // that it also doubles the backslashes added by quoting.
    return QLatin1Char('"') + quoted + QStringLiteral("\" %u");
}

QString withDefaultApplication(const QString &mimeappsText, const QString &mimeType, const QString &desktopFile) {
    const QString section = QStringLiteral("[Default Applications]");
    const QString entry = mimeType + QLatin1Char('=') + desktopFile;
    QStringList lines = mimeappsText.split(QLatin1Char('\n'));
    // A text ending in a line break splits into a last empty piece. Dropping it keeps the file
    // from growing by a blank line each time, since the join below adds the final break back. An
    // empty text becomes no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    int sectionAt = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed() == section) {
            sectionAt = i;
            break;
        }
    if (sectionAt < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << section << entry;
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    int end = sectionAt + 1;
    // Afterwards end is the index of the next section header, or the line count when this section
    // is the last.
    while (end < lines.size() && !lines[end].trimmed().startsWith(QLatin1Char('[')))
        ++end;
    bool replaced = false;
    // The first line with this key is overwritten in place and later duplicates are removed. After
    // a removal i stays, because the next line has moved into its place, and end shrinks with the
    // list.
    for (int i = sectionAt + 1; i < end;) {
        const QString key = lines[i].section(QLatin1Char('='), 0, 0).trimmed();
        if (key != mimeType) {
            ++i;
        } else if (replaced) {
            lines.removeAt(i);
            --end;
        } else {
            lines[i] = entry;
            replaced = true;
            ++i;
        }
    }
    if (!replaced) {
        // After the section's last entry, before blank lines that part it
        // from the next one.
        int at = end;
        // With the header at 0, an entry at 1, a blank line at 2 and the next header at 3, at goes
        // from 3 to 2 and the new entry lands directly below the old one.
        while (at - 1 > sectionAt && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool registerScheme(const QString &scheme, const QString &executablePath) {
    if (!validScheme(scheme))
        return false;
    const QString exec = execLine(executablePath);
    if (exec.isEmpty())
        return false;

    const QString applications =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    const QString desktopFile = desktopFileName(scheme);
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Tarvo\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "NoDisplay=true\n"
                                         "MimeType=%2;\n")
                              .arg(exec, mimeType);
    // Written before mimeapps.list, so that the default is not pointed at an entry that failed to
    // be written.
    if (!writeWhole(QDir(applications).filePath(desktopFile), entry.toUtf8()))
        return false;

    const QString mimeapps =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
    QString current;
    QFile existing(mimeapps);
    // On a first run there is no such file; current stays empty and the result is a new file with
    // just this section.
    if (existing.open(QIODevice::ReadOnly))
        current = QString::fromUtf8(existing.readAll());
    existing.close();
    const QString updated = withDefaultApplication(current, mimeType, desktopFile);
    if (updated == current)
        return true;
    return writeWhole(mimeapps, updated.toUtf8());
}

bool registerLauncher(const QString &executablePath, const QString &iconFile) {
    // The chop below relies on execLine ending in exactly a space and %u: "/opt/t" %u becomes
    // "/opt/t", with the quotes kept.
    QString exec = execLine(executablePath);
    if (exec.isEmpty())
        return false;
    exec.chop(3); // the launcher opens the program without a link: no " %u"
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Tarvo\n"
                                         "Comment=Focus timer and schedule\n"
                                         "Exec=%1\n"
                                         "Icon=tarvo\n"
                                         "Terminal=false\n"
                                         "Categories=Utility;Office;\n")
                              .arg(exec);
    if (!writeWhole(QDir(dataHome).filePath(QStringLiteral("applications/tarvo.desktop")), entry.toUtf8()))
        return false;

    // The launcher entry is already in place here, so false may also mean that just the icon is
    // missing.
    QFile icon(iconFile);
    if (!icon.open(QIODevice::ReadOnly))
        return false;
    const QByteArray iconBytes = icon.read(4 * 1024 * 1024);
    return writeWhole(QDir(dataHome).filePath(QStringLiteral("icons/hicolor/256x256/apps/tarvo.png")), iconBytes);
}

} // namespace UrlSchemeRegistration
