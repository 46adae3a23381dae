/*
 * Declares the account calls: login, registration, codes sent by phone or e-mail, password reset,
 * QR code, deletion and profile images. Each returns a task that yields an ApiReply, and the
 * caller must check that reply, since nothing here stores a token or signs anyone in. Arguments
 * are taken by value.
 */
#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include "api_reply.h"

// Account endpoints under "/account/". Holds no state: every operation builds
// its parameters, calls HttpApi::request and hands back the reply unread.
class UserProvider {
public:
    static QCoro::Task<ApiReply> accountGetPersonalInfo(QString token);
    static QCoro::Task<ApiReply> accountPhoneLogin(QString phone, QString password);
    static QCoro::Task<ApiReply> accountEmailLogin(QString email, QString password);
    static QCoro::Task<ApiReply> accountPhoneTokenLogin(QString phoneToken);
    static QCoro::Task<ApiReply> accountRegisterUser(QString username, QString password, QString phoneToken);
    static QCoro::Task<ApiReply> accountPhoneSendCode(QString phoneNumber);
    static QCoro::Task<ApiReply> accountPhoneVerifyCode(QString phoneNumber, QString code);
    static QCoro::Task<ApiReply> accountCheckAccountState(QString phone);
    // The password comes first here but last in accountEmailReset. All are QString, so swapped
    // arguments compile without a warning.
    static QCoro::Task<ApiReply> accountForgotPassword(QString password, QString phoneToken);
    // Only the token is passed; the new number itself is not an argument.
    static QCoro::Task<ApiReply> accountChangePhone(QString phoneToken);
    static QCoro::Task<ApiReply> accountEmailCheck(QString email);
    static QCoro::Task<ApiReply> accountEmailSendCode(QString email);
    static QCoro::Task<ApiReply> accountEmailVerifyCode(QString email, QString code);
    static QCoro::Task<ApiReply> accountEmailReset(QString emailToken, QString password);
    static QCoro::Task<ApiReply> accountQRCodeGenerate();
    // `qrCode` is sent as the parameter "qrcode_code".
    static QCoro::Task<ApiReply> accountQRCodeCheck(QString qrCode);
    static QCoro::Task<ApiReply> accountConfirmDelete();
    static QCoro::Task<ApiReply> accountChangeUserName(QString username);
    // `image`: the compressed image bytes; sent as standard base64 in a form.
    static QCoro::Task<ApiReply> accountUploadAvatar(QByteArray image);
    static QCoro::Task<ApiReply> accountProfileAvatarReset();
    // Same form as the avatar upload, but labelled "jpg" instead of "png".
    static QCoro::Task<ApiReply> accountProfileWallpaperUpload(QByteArray image);
    static QCoro::Task<ApiReply> accountProfileWallpaperReset();
};
