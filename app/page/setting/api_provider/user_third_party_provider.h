#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include "api_reply.h"

// Accounts of other services (Google, Apple, QQ) and e-mail binding. No state.
class UserThirdPartyProvider {
public:
    // While signed in the same call binds the Google account.
    static QCoro::Task<ApiReply> accountGoogleLogin(QString identityToken);
    static QCoro::Task<ApiReply> accountUnbindGoogle();
    static QCoro::Task<ApiReply> accountAppleLogin(QString identityToken);
    static QCoro::Task<ApiReply> accountQQLogin(QString accessToken);
    static QCoro::Task<ApiReply> accountBindQQ(QString accessToken, QString openId);
    static QCoro::Task<ApiReply> accountUnbindQQ();
    static QCoro::Task<ApiReply> accountEmailBind(QString emailToken);
};
