#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

class ClockTimer;

// One QR-code sign-in: a code from the server shown as a QR code in the
// sheet "二维码登录" for another signed-in device of the app to scan, and a
// check of its state every 5 s until it is scanned, expires or the sheet
// closes.
//
// At most one check is under way at a time (a tick while one waits sends
// nothing). Once the sheet has closed nothing more happens: the timer stops
// and an answer still under way is dropped. A scanned code signs in once.
class QrCodeSignIn : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("started by LoginPageState::signInWithQRCode")
    // The text the QR code holds: {"type":"login","data":<code>}.
    Q_PROPERTY(QString payload READ payload CONSTANT)
public:
    static constexpr qint64 checkIntervalMs = 5000;

    // Asks for a code and opens the sheet; completes once the sheet is up
    // and the timer runs (or after the failure toast). `onSignedIn` runs
    // after a scanned code signed in.
    static QCoro::Task<> start(std::function<void()> onSignedIn = {});

    // The QR payload for the code as the server sent it (text or number).
    static QString payloadFor(const nlohmann::ordered_json &code);
    // What the check sends of the code: the part after its last "/".
    static QString checkCodeFor(const QString &code);

    QString payload() const { return _payload; }
    int requestId() const { return _requestId; }
    bool isClosed() const { return _closed; }
    bool isCheckInFlight() const { return _checking; }
    // The session of the sheet opened last (tests); null when it has gone.
    static QrCodeSignIn *current();

private:
    QrCodeSignIn(QString payload, QString checkCode, std::function<void()> onSignedIn, QObject *parent = nullptr);
    void onTick();
    QCoro::Task<> check();
    void finish(bool closeSheet);

    QString _payload;
    QString _checkCode;
    std::function<void()> _onSignedIn;
    ClockTimer *_timer;
    int _requestId = 0;
    bool _closed = false;
    bool _finished = false;
    bool _checking = false;
};
