#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

// The developer panel ("/adminPanel"): grants items to an account and
// switches the API client to the production address (Global::useReleaseApi).
// The server decides who may grant: a refusal shows "发放失败".
class AdminPanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AdminPanelState(QObject *parent = nullptr);

    // Opens the "发放物品" sheet (user id, item id, count).
    Q_INVOKABLE void showGrantDialog();
    // "发放": closes the sheet, then asks the server when all three fields
    // hold decimal integers; otherwise nothing is sent and the error goes to
    // the global error hook.
    Q_INVOKABLE void grant(const QString &userId, const QString &itemId, const QString &count);
    QCoro::Task<> grantAndWait(QString userId, QString itemId, QString count);

    // A decimal integer (optional sign, digits only), none otherwise.
    static std::optional<int> parseDecimal(const QString &text);
};
