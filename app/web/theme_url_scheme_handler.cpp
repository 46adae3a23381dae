/*
 * Turns theme folders into web origins and answers page requests with files from them. addRoot
 * enters a folder in the table under its host and counts its users. requestStarted looks the host
 * up there, checks who is asking, lets resolve map the path to a real file and streams that back
 * with the type from mimeTypeFor. The scheme has to be declared before the first web profile is
 * made.
 */
#include "theme_url_scheme_handler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "utils/web_helper_protocol.h"

ThemeUrlSchemeHandler::ThemeUrlSchemeHandler(QObject *parent) : QWebEngineUrlSchemeHandler(parent) {}

void ThemeUrlSchemeHandler::registerScheme() {
    // Several start-up paths call this. The flag turns later calls into no-ops, since a scheme is
    // declared once and only before the engine starts.
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineUrlScheme themeScheme(scheme);
    // With Host syntax an address has no port or user name, so the host alone tells two themes'
    // origins apart.
    themeScheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    themeScheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(themeScheme);
}

// Registered as soon as the web library is loaded after the application
// object (or, when a program links it, as soon as that object exists):
// before any profile is made, as the web engine requires.
static void registerThemeUrlScheme() { ThemeUrlSchemeHandler::registerScheme(); }
Q_COREAPP_STARTUP_FUNCTION(registerThemeUrlScheme)

QUrl ThemeUrlSchemeHandler::addRoot(const QString &folder) {
    // The same host the app names the folder by (it reaches the web engine
    // in a process of its own), so the two always agree.
    const QString host = WebHelperProtocol::themeHostFor(folder);
    // Empty when the folder does not exist. resolve compares file paths with this one, so its
    // links must already be followed.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (host.isEmpty() || canonical.isEmpty())
        return {};
    // The first use creates the entry. A folder added twice is one entry with users at 2, so the
    // first removeRoot leaves it served.
    Root &root = _roots[host];
    root.folder = canonical;
    ++root.users;
    return QUrl(QStringLiteral("%1://%2/").arg(QString::fromLatin1(scheme), host));
}

void ThemeUrlSchemeHandler::removeRoot(const QUrl &base) {
    // The empty URL of a failed addRoot matches no entry and is ignored.
    const auto it = _roots.find(base.host());
    if (it == _roots.end())
        return;
    if (--it->users <= 0)
        _roots.erase(it);
}

QString ThemeUrlSchemeHandler::resolve(const QString &canonicalRoot, const QString &urlPath) {
    if (canonicalRoot.isEmpty() || urlPath.contains(QChar(0)) || urlPath.contains(QLatin1Char('\\')))
        return {};
    const QStringList segments = urlPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Checked before cleanPath, which would fold ".." away and hide it.
    for (const QString &segment : segments) {
        if (segment == QLatin1String("..") || segment == QLatin1String("."))
            return {};
    }
    const QString candidate = QDir::cleanPath(canonicalRoot + QLatin1Char('/') + segments.join(QLatin1Char('/')));
    const QFileInfo info(candidate);
    // The path "/" has no segments and leaves the folder itself, which fails here: there is no
    // default page.
    if (!info.isFile())
        return {};
    const QString canonical = info.canonicalFilePath();
    // The added slash matters: with the root /t/a it turns down /t/ab/x. A link to a file
    // elsewhere fails too, because its canonical path is that of its target.
    if (!canonical.startsWith(canonicalRoot + QLatin1Char('/')))
        return {};
    return canonical;
}

QString ThemeUrlSchemeHandler::mimeTypeFor(const QString &filePath) {
    // Fixed here so that the usual web types do not vary with the system's MIME database. Browsers
    // refuse a module script that is not served with a JavaScript type.
    static const QHash<QString, QString> known = {
        {QStringLiteral("html"), QStringLiteral("text/html")},
        {QStringLiteral("htm"), QStringLiteral("text/html")},
        {QStringLiteral("js"), QStringLiteral("text/javascript")},
        {QStringLiteral("mjs"), QStringLiteral("text/javascript")},
        {QStringLiteral("css"), QStringLiteral("text/css")},
        {QStringLiteral("json"), QStringLiteral("application/json")},
        {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("ico"), QStringLiteral("image/x-icon")},
        {QStringLiteral("woff"), QStringLiteral("font/woff")},
        {QStringLiteral("woff2"), QStringLiteral("font/woff2")},
        {QStringLiteral("ttf"), QStringLiteral("font/ttf")},
        {QStringLiteral("otf"), QStringLiteral("font/otf")},
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("ogg"), QStringLiteral("audio/ogg")},
        {QStringLiteral("wav"), QStringLiteral("audio/wav")},
        {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral("webm"), QStringLiteral("video/webm")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
    };
    const QString suffix = QFileInfo(filePath).suffix().toLower();
    if (const auto it = known.constFind(suffix); it != known.constEnd())
        return *it;
    // Other suffixes are looked up by name only; the file's contents are not read.
    return QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension).name();
}

void ThemeUrlSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
    if (job->requestMethod() != QByteArrayLiteral("GET")) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QUrl url = job->requestUrl();
    const auto it = _roots.constFind(url.host());
    if (it == _roots.constEnd()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // A page may load files of its own folder only: a request made by a page
    // of another origin (another theme, a web page) is refused.
    const QUrl initiator = job->initiator();
    if (!initiator.isEmpty() && (initiator.scheme() != QLatin1String(scheme) || initiator.host() != url.host())) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // Escapes are decoded first, so resolve checks the characters the file system will see: "%5C"
    // arrives as a backslash and is refused.
    const QString file = resolve(it->folder, url.path(QUrl::FullyDecoded));
    if (file.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *device = new QFile(file);
    if (!device->open(QIODevice::ReadOnly)) {
        delete device;
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job does not own the device and reads from it after this method returns, so the file
    // must live until the job is destroyed.
    connect(job, &QObject::destroyed, device, &QObject::deleteLater);
    job->reply(mimeTypeFor(file).toUtf8(), device);
}
