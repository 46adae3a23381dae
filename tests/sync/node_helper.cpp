/*
 * Runs node scripts as child processes and talks to them in JSON, one object per line. Output is
 * cut into lines, stored and announced by lineReceived, and waitForLine searches the stored lines
 * before it waits for new ones. The server and peer classes build on this: they start their
 * script, then wait for the line that reports a port, a finished sync or a reply.
 */
#include "node_helper.h"

#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QEventLoop>
#include <QTimer>

NodeScript::NodeScript(QObject *parent) : QObject(parent) {
    connect(&_process, &QProcess::readyReadStandardOutput, this, [this] {
        _buffer += _process.readAllStandardOutput();
        qsizetype end;
        // A read may end in the middle of a line; the unfinished rest stays in the buffer until
        // its newline arrives.
        while ((end = _buffer.indexOf('\n')) >= 0) {
            const QByteArray line = _buffer.left(end);
            _buffer.remove(0, end + 1);
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            if (!doc.isObject())
                continue;
            // The line is stored before the signal goes out, because waitForLine reacts to the
            // signal by searching the stored lines.
            _lines.append(doc.object());
            Q_EMIT lineReceived(doc.object());
        }
    });
    connect(&_process, &QProcess::readyReadStandardError, this,
            [this] { _errors += QString::fromUtf8(_process.readAllStandardError()); });
}

NodeScript::~NodeScript() { stop(); }

bool NodeScript::start(const QString &scriptName, const QStringList &arguments, const QStringList &extraEnvironment) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : extraEnvironment) {
        // Splits at the first '=', so the value may contain more of them: "A=b=c" sets A to "b=c".
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        env.insert(entry.left(eq), entry.mid(eq + 1));
    }
    _process.setProcessEnvironment(env);
    _process.setWorkingDirectory(QStringLiteral(TARVO_SYNC_TEST_DIR));
    _process.start(QStringLiteral(TARVO_NODE),
                   QStringList{QStringLiteral(TARVO_SYNC_TEST_DIR "/") + scriptName} + arguments);
    // True means only that the process was launched; whether the script is ready must be learned
    // from its output.
    return _process.waitForStarted(10000);
}

void NodeScript::send(const QJsonObject &command) {
    // Compact output has no line breaks of its own, so the added newline ends exactly one command.
    _process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
}

// Each call searches from the first line ever printed, so a line that came before the call also
// counts, and so does one that an earlier call matched. Within a call, checked remembers the
// position so that rejected lines are not tested again.
bool NodeScript::waitForLine(const std::function<bool(const QJsonObject &)> &pred, int timeoutMs) {
    qsizetype checked = 0;
    auto found = [&] {
        for (; checked < _lines.size(); ++checked)
            if (pred(_lines.at(checked)))
                return true;
        return false;
    };
    if (found())
        return true;
    // A plain event loop: it wakes for each printed line (QTest::qWait would
    // sleep between its rounds).
    QEventLoop loop;
    bool result = false;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With the loop as context, the connection ends with it, so the handler cannot run after the
    // locals it refers to are gone.
    connect(this, &NodeScript::lineReceived, &loop, [&] {
        if (found()) {
            result = true;
            loop.quit();
        }
    });
    // A script that exits early ends the wait at once instead of using up the timeout.
    connect(&_process, &QProcess::finished, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    // A process that has already ended sends no further finished signal, so waiting would only run
    // into the timeout.
    if (_process.state() != QProcess::NotRunning)
        loop.exec();
    return result || found();
}

// Closes the script's input and gives it 3 seconds to exit before killing it. This blocks the
// caller, and does nothing when no process runs.
void NodeScript::stop() {
    if (_process.state() == QProcess::NotRunning)
        return;
    _process.closeWriteChannel();
    if (!_process.waitForFinished(3000)) {
        _process.kill();
        _process.waitForFinished(3000);
    }
}

bool YjsTestServer::start(const QString &requiredToken) {
    QStringList env;
    if (!requiredToken.isEmpty())
        env << QStringLiteral("TARVO_SYNC_TEST_TOKEN=") + requiredToken;
    if (!NodeScript::start(QStringLiteral("yjs_server.mjs"), {}, env))
        return false;
    if (!waitForLine([](const QJsonObject &line) { return line.contains(QLatin1String("port")); }))
        return false;
    for (const QJsonObject &line : lines())
        if (line.contains(QLatin1String("port")))
            _port = line.value(QLatin1String("port")).toInt();
    // toInt() gives 0 for a value that is no number, which counts as a failed start.
    return _port > 0;
}

bool YjsPeer::start(const QString &url, const QString &room, const QString &token, quint32 clientId) {
    QStringList arguments{url, room, token};
    if (clientId)
        arguments << QString::number(clientId);
    return NodeScript::start(QStringLiteral("yjs_peer.mjs"), arguments);
}

bool YjsPeer::waitSynced(int timeoutMs) {
    return waitForLine([](const QJsonObject &line) { return line.value(QLatin1String("event")) == QLatin1String("synced"); },
                       timeoutMs);
}

void YjsPeer::set(const QString &key, const QString &value) {
    send({{"op", "set"}, {"key", key}, {"value", value}});
}

void YjsPeer::setMany(const QJsonObject &values) { send({{"op", "setMany"}, {"values", values}}); }

void YjsPeer::remove(const QString &key) { send({{"op", "delete"}, {"key", key}}); }

void YjsPeer::setStatus(const QString &key, const QJsonValue &value) {
    send({{"op", "setStatus"}, {"key", key}, {"value", value}});
}

void YjsPeer::removeStatus(const QString &key) { send({{"op", "deleteStatus"}, {"key", key}}); }

// Each request has its own id, so an older dump's reply is not taken for this one. Ids start at 1,
// because lines without "reply" read as 0. If no reply comes in time, the result is an empty
// object.
QJsonObject YjsPeer::dump() {
    const int id = _nextId++;
    send({{"op", "dump"}, {"id", id}});
    QJsonObject reply;
    waitForLine([&](const QJsonObject &line) {
        if (line.value(QLatin1String("reply")).toInt() != id)
            return false;
        reply = line;
        return true;
    });
    return reply;
}
