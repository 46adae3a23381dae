/*
 * Sends login, bind and unbind requests for outside accounts as GETs with the tokens in the query.
 * Unbinding passes no parameters, so the bearer header has to tell whose link is removed. Replies
 * go back unread, and storing a login is left to the caller.
 */
#include "user_third_party_provider.h"

#include "http_api.h"

QCoro::Task<ApiReply> UserThirdPartyProvider::accountGoogleLogin(QString identityToken) {
    return HttpApi::get(QStringLiteral("/account/google/login"), {{"identity_token", identityToken}});
}

QCoro::Task<ApiReply> UserThirdPartyProvider::accountUnbindGoogle() {
    return HttpApi::get(QStringLiteral("/account/google/unbind"));
}

QCoro::Task<ApiReply> UserThirdPartyProvider::accountAppleLogin(QString identityToken) {
    return HttpApi::get(QStringLiteral("/account/apple/login"), {{"identity_token", identityToken}});
}

QCoro::Task<ApiReply> UserThirdPartyProvider::accountQQLogin(QString accessToken) {
    return HttpApi::get(QStringLiteral("/account/qq/login"), {{"access_token", accessToken}});
}

QCoro::Task<ApiReply> UserThirdPartyProvider::accountBindQQ(QString accessToken, QString openId) {
    // Binding needs the open id besides the access token that login uses. Both arguments are
    // QString, token first, so a swap would compile unnoticed.
    return HttpApi::get(QStringLiteral("/account/qq/bind"), {{"open_id", openId}, {"access_token", accessToken}});
}

QCoro::Task<ApiReply> UserThirdPartyProvider::accountUnbindQQ() {
    return HttpApi::get(QStringLiteral("/account/qq/unbind"));
}

QCoro::Task<ApiReply> UserThirdPartyProvider::accountEmailBind(QString emailToken) {
    return HttpApi::get(QStringLiteral("/account/email/bind"), {{"email_token", emailToken}});
}
