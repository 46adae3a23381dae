/*
 * Maps account operations to requests of the shared HTTP client. Most pass through the local
 * get(), image uploads through uploadImage(), and the profile call goes to HttpApi directly
 * because it carries a token option. None is a coroutine itself: each builds its request and
 * returns the client's task, so errors show up in the ApiReply the caller awaits.
 */
#include "user_provider.h"

#include "http_api.h"

namespace {
const QString formType = QStringLiteral("application/x-www-form-urlencoded");

// Paths must be plain Latin-1 literals that begin with "/". Parameters are moved on, so their
// order here is the sending order.
QCoro::Task<ApiReply> get(const char *path, QueryParams params = {}) {
    return HttpApi::get(QString::fromLatin1(path), std::move(params));
}

// Taking the image by reference works because this is no coroutine: the base64 text is built
// before the function returns. The bytes FF D8 FF, for example, become "/9j/". Base64 may hold
// "+", "/" and "=", so it has to travel as a form field that gets URL-encoded, not as raw text.
QCoro::Task<ApiReply> uploadImage(const char *path, const QByteArray &image, const char *type) {
    return HttpApi::request(QString::fromLatin1(path),
                            HttpApiOptions()
                                .post()
                                .withData(RequestBody::fromForm({{QStringLiteral("image"), QString::fromLatin1(image.toBase64())},
                                                                 {QStringLiteral("type"), QString::fromLatin1(type)}}))
                                .withContentType(formType));
}
} // namespace

QCoro::Task<ApiReply> UserProvider::accountGetPersonalInfo(QString token) {
    // The token is a fallback for the bearer header, not a query parameter; a signed-in user's own
    // token wins over it.
    return HttpApi::request(QStringLiteral("/account/profile/get"), HttpApiOptions().withToken(std::move(token)));
}

QCoro::Task<ApiReply> UserProvider::accountPhoneLogin(QString phone, QString password) {
    // The password becomes part of the URL, so a text that quotes this request must pass
    // redactSecrets before it is shown or logged.
    return get("/account/phone/login/password", {{"phone", phone}, {"password", password}});
}

QCoro::Task<ApiReply> UserProvider::accountEmailLogin(QString email, QString password) {
    return get("/account/email/login/password", {{"email", email}, {"password", password}});
}

QCoro::Task<ApiReply> UserProvider::accountPhoneTokenLogin(QString phoneToken) {
    return get("/account/phone/login/token", {{"phone_token", phoneToken}});
}

QCoro::Task<ApiReply> UserProvider::accountRegisterUser(QString username, QString password, QString phoneToken) {
    return get("/account/phone/register", {{"username", username}, {"password", password}, {"phone_token", phoneToken}});
}

QCoro::Task<ApiReply> UserProvider::accountPhoneSendCode(QString phoneNumber) {
    // The key is "phone_number" for sending and verifying a code, but "phone" for login and the
    // account check.
    return get("/account/phone/send_code", {{"phone_number", phoneNumber}});
}

QCoro::Task<ApiReply> UserProvider::accountPhoneVerifyCode(QString phoneNumber, QString code) {
    return get("/account/phone/verify_code", {{"phone_number", phoneNumber}, {"verify_code", code}});
}

QCoro::Task<ApiReply> UserProvider::accountCheckAccountState(QString phone) {
    return get("/account/phone/check", {{"phone", phone}});
}

QCoro::Task<ApiReply> UserProvider::accountForgotPassword(QString password, QString phoneToken) {
    return get("/account/phone/reset", {{"phone_token", phoneToken}, {"password", password}});
}

QCoro::Task<ApiReply> UserProvider::accountChangePhone(QString phoneToken) {
    return get("/account/phone/change", {{"phone_token", phoneToken}});
}

QCoro::Task<ApiReply> UserProvider::accountEmailCheck(QString email) {
    return get("/account/email/check", {{"email", email}});
}

QCoro::Task<ApiReply> UserProvider::accountEmailSendCode(QString email) {
    return get("/account/email/send_code", {{"email", email}});
}

QCoro::Task<ApiReply> UserProvider::accountEmailVerifyCode(QString email, QString code) {
    return get("/account/email/verify_code", {{"email", email}, {"verify_code", code}});
}

QCoro::Task<ApiReply> UserProvider::accountEmailReset(QString emailToken, QString password) {
    return get("/account/email/reset", {{"email_token", emailToken}, {"password", password}});
}

QCoro::Task<ApiReply> UserProvider::accountQRCodeGenerate() { return get("/account/qrcode/generate"); }

QCoro::Task<ApiReply> UserProvider::accountQRCodeCheck(QString qrCode) {
    return get("/account/qrcode/check", {{"qrcode_code", qrCode}});
}

// Takes no parameter that names the account, so the bearer header alone has to identify it. The
// request goes out without asking the user; the caller must have done that.
QCoro::Task<ApiReply> UserProvider::accountConfirmDelete() { return get("/account/confirm_delete"); }

QCoro::Task<ApiReply> UserProvider::accountChangeUserName(QString username) {
    return get("/account/profile/name/change", {{"username", username}});
}

QCoro::Task<ApiReply> UserProvider::accountUploadAvatar(QByteArray image) {
    // "png" is a fixed label: the bytes are neither inspected nor converted, so the caller must
    // supply that format.
    return uploadImage("/account/avatar/upload", image, "png");
}

QCoro::Task<ApiReply> UserProvider::accountProfileAvatarReset() { return get("/account/profile/avatar/reset"); }

QCoro::Task<ApiReply> UserProvider::accountProfileWallpaperUpload(QByteArray image) {
    // Labelled "jpg", unlike the avatar, so the two uploads expect different formats from the
    // caller.
    return uploadImage("/account/profile/wallpaper/upload", image, "jpg");
}

QCoro::Task<ApiReply> UserProvider::accountProfileWallpaperReset() { return get("/account/profile/wallpaper/reset"); }
