#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// A node script run by a test: JSON lines in, JSON lines out. Its standard
// input is closed (and the process ended) when the object goes away, so no
// server or peer outlives its test.
class NodeScript : public QObject {
    Q_OBJECT
public:
    explicit NodeScript(QObject *parent = nullptr);
    ~NodeScript() override;

    // Starts `node <script> args...` from the sync test folder.
    bool start(const QString &scriptName, const QStringList &arguments, const QStringList &extraEnvironment = {});
    void send(const QJsonObject &command);
    // Every line printed so far, parsed (lines that are no JSON object are dropped).
    const QList<QJsonObject> &lines() const { return _lines; }
    // Waits (event loop) until a printed line satisfies pred; up to timeoutMs.
    bool waitForLine(const std::function<bool(const QJsonObject &)> &pred, int timeoutMs = 10000);
    void stop();
    QString errors() const { return _errors; }

Q_SIGNALS:
    void lineReceived(const QJsonObject &line);

private:
    QProcess _process;
    QByteArray _buffer;
    QList<QJsonObject> _lines;
    QString _errors;
};

// The local Yjs websocket service on 127.0.0.1 and a random port.
class YjsTestServer : public NodeScript {
    Q_OBJECT
public:
    using NodeScript::NodeScript;
    // Starts it; with a token, connections with another token are refused.
    bool start(const QString &requiredToken = {});
    int port() const { return _port; }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1").arg(_port); }

private:
    int _port = 0;
};

// A plain Yjs client on the same document: another device.
class YjsPeer : public NodeScript {
    Q_OBJECT
public:
    using NodeScript::NodeScript;
    // A clientId other than 0 fixes the peer's Yjs client id (Yjs lets the
    // higher id win when two devices set one key at the same time).
    bool start(const QString &url, const QString &room, const QString &token, quint32 clientId = 0);
    bool waitSynced(int timeoutMs = 10000);
    void set(const QString &key, const QString &value);
    void setMany(const QJsonObject &values);
    void remove(const QString &key);
    void setStatus(const QString &key, const QJsonValue &value);
    void removeStatus(const QString &key);
    // The document as this peer sees it now: {"boxDataMap", "statusMap",
    // "remote" (key -> count of changes that came from elsewhere)}.
    QJsonObject dump();

private:
    int _nextId = 1;
};
