/*
 * Builds the account settings rows and runs the actions behind them. build() takes a snapshot of
 * the signed-in profile, makes the row groups from it and ties each tap to a flow: picking and
 * cropping a picture, renaming, binding Google, deleting the account or signing out. Flows that
 * talk to the server are coroutines started by a tap and not awaited; they report by toast and
 * then either reload the profile or patch it locally. ImageCropState holds the picture and its
 * transform while the crop dialog is open, and is freed when that closes.
 */
#include "account_settings.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTransform>
#include <qcoro/qcorosignal.h>
#include <utility>

#include "global.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "object/user.h"
#include "page/me/account_manager.h"
#include "page/me/google_sign_in.h"
#include "page/me/user_dialog.h"
#include "page/setting/api_provider/notification_provider.h"
#include "page/setting/api_provider/user_provider.h"
#include "page/setting/api_provider/user_third_party_provider.h"
#include "page/setting/login_device_dialog.h"
#include "page/setting/pages/setting_tree.h"
#include "page/setting/setting_log.h"
#include "utils/file_picker.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/toast.h"
#include "utils/ui_bridge.h"
#include "utils/worker_thread.h"
#include "widget/setting_item.h"

namespace {

QString t(const char *text) { return i18n(QString::fromUtf8(text)); }
AccountManager *accounts() { return Global::instance()->accountManager(); }
// Empty when nobody is signed in. The value is a copy, so changes must go back through
// setBasicInfo().
std::optional<UserBasicInfo> profile() {
    if (User *user = accounts()->user())
        return user->basicInfo();
    return std::nullopt;
}

// Empty until setImagePicker() is called; while it is set, pickImage() uses it in place of the
// file dialog.
AccountSettings::Picker &imagePicker() {
    static AccountSettings::Picker picker;
    return picker;
}

QCoro::Task<QString> pickImage() {
    if (imagePicker())
        co_return co_await imagePicker()();
    FilePicker::Request request;
    request.nameFilters = {t("图片") + QStringLiteral(" (*.png *.jpg *.jpeg *.webp *.bmp *.gif)")};
    request.startFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    co_return co_await FilePicker::pick(std::move(request));
}

// The upload form of a cropped picture: a PNG for the avatar (at most 512
// wide), a JPEG of quality 85 for the card background (1080 wide).
QByteArray compress(const QImage &image, AccountSettings::Preset preset) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps the transparent areas that crop() leaves where the picture does not reach. JPEG
    // has no alpha channel, so the other branch converts to an opaque format first.
    if (preset == AccountSettings::Preset::Avatar)
        image.save(&buffer, "PNG");
    else
        image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 85);
    return bytes;
}

// Three outcomes: an accepted reply shows `success` and reloads the profile; one that is only ok()
// shows `failure`, code and message; anything else shows nothing here. `failure` carries its own
// trailing space, so "设置失败 " with code 413 starts "设置失败 413 ".
void reportReply(const ApiReply &reply, const char *success, const char *failure) {
    if (reply.isMessageOk()) {
        DToast::toast(t(success));
        accounts()->reloadInfo();
    } else if (reply.ok()) {
        DToast::toast(t(failure) + QString::number(reply.code()) + QLatin1Char(' ') + reply.message());
    }
}

} // namespace

// ---- ImageCropState -----------------------------------------------------------------

ImageCropState::ImageCropState(const QString &file, QImage image, AccountSettings::Preset preset, QObject *parent)
    : QObject(parent), _source(QUrl::fromLocalFile(file)), _image(std::move(image)), _preset(preset) {}

QImage ImageCropState::readPicture(const QString &file) {
    QImageReader reader(file);
    // Applies the orientation stored in the file, without which many phone photos would appear
    // sideways. An unreadable file yields a null image, which coverScale() and crop() both handle.
    reader.setAutoTransform(true);
    return reader.read();
}

void ImageCropState::reset() {
    _scale = 1;
    _rotation = 0;
    _offset = {};
    Q_EMIT transformChanged();
}

void ImageCropState::setScale(qreal scale) {
    // The scale is relative to coverScale(): 1 just fills the frame. The lower bound keeps it
    // above zero, where the picture would vanish.
    _scale = std::clamp(scale, 0.05, 50.0);
    Q_EMIT transformChanged();
}

void ImageCropState::turn(qreal degrees) {
    // fmod keeps the sign: 350 + 20 gives 10, while 0 - 90 stays -90. The test after it turns tiny
    // rounding leftovers into an exact 0.
    _rotation = std::fmod(_rotation + degrees, 360.0);
    if (std::abs(_rotation) < 1e-9)
        _rotation = 0;
    Q_EMIT transformChanged();
}

void ImageCropState::moveBy(qreal dx, qreal dy) {
    // The offset is counted in frame widths on both axes, as crop() multiplies x and y by the
    // output width. That makes it independent of resolution: 0.1 is 51.2 pixels in a 512 wide
    // output and 108 in a 1080 wide one.
    _offset += QPointF(dx, dy);
    Q_EMIT transformChanged();
}

qreal ImageCropState::coverScale(qreal frameWidth, qreal frameHeight) const {
    const QSize size = _image.isNull() ? QSize(1, 1) : _image.size();
    return std::max(frameWidth / size.width(), frameHeight / size.height());
}

QImage ImageCropState::crop(int outputWidth) const {
    if (_image.isNull() || outputWidth <= 0)
        return {};
    // The height follows from the preset's aspect ratio and is at least 1; a ratio of 2 would turn
    // a width of 1080 into 540.
    const int outputHeight = std::max(1, int(std::lround(outputWidth / aspectRatio())));
    QImage out(outputWidth, outputHeight, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Painter transforms act on the picture in reverse order of these calls: it is centred on the
    // origin, scaled, rotated about its own centre and only then moved. Another order would make
    // it turn around a corner or scale the offset too.
    painter.translate(outputWidth / 2.0 + _offset.x() * outputWidth, outputHeight / 2.0 + _offset.y() * outputWidth);
    painter.rotate(_rotation);
    const qreal s = coverScale(outputWidth, outputHeight) * _scale;
    painter.scale(s, s);
    painter.drawImage(QPointF(-_image.width() / 2.0, -_image.height() / 2.0), _image);
    // Painting must end before `out` is returned, so that no active painter still refers to the
    // image.
    painter.end();
    return out;
}

// ---- The flows ------------------------------------------------------------------------

void AccountSettings::setImagePicker(Picker picker) { imagePicker() = std::move(picker); }
void AccountSettings::showLoginDeviceManageDialog() { LoginDeviceDialog::show(); }

// Waits for a file, decodes it and opens the crop dialog; the coroutine ends there. The upload
// starts later from the dialog's button. An empty path means that nothing was picked.
QCoro::Task<> AccountSettings::setPicture(Preset preset) {
    const QString file = co_await pickImage();
    if (file.isEmpty())
        co_return;
    auto load = [file] { return ImageCropState::readPicture(file); };
    // Decoding a large photo takes time, so it runs off the interface thread; `load` owns a copy
    // of the path.
    QImage picture = co_await runOnWorkerThread(load);
    auto *state = new ImageCropState(file, std::move(picture), preset);

    BottomDialogOptions options;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Setting"), QStringLiteral("ImageCropBody"));
    options.bodyProperties = {{QStringLiteral("cropState"), QVariant::fromValue<QObject *>(state)}};
    options.right2Text = t("设置|动作");
    // The button callback is built before openBottomDialog() returns the id, so both share this
    // cell, which is filled in afterwards.
    auto dialogId = std::make_shared<int>(0);
    options.right2Callback = [state, preset, dialogId] {
        const QImage cropped = state->crop(preset == Preset::Avatar ? 512 : 1080);
        // An unreadable picture ends up here as a null crop: the dialog stays open and nothing is
        // uploaded.
        if (cropped.isNull())
            return;
        UiBridge::instance()->closeRequest(*dialogId);
        DToast::toast(t("上传中"));
        const QByteArray bytes = compress(cropped, preset);
        // The bytes and the preset are parameters, so they live in the coroutine frame through the
        // upload, independent of the closed dialog and of `state`.
        [](QByteArray bytes, Preset preset) -> QCoro::Task<> {
            ApiReply reply;
            if (preset == Preset::Avatar)
                reply = co_await UserProvider::accountUploadAvatar(bytes);
            else
                reply = co_await UserProvider::accountProfileWallpaperUpload(bytes);
            reportReply(reply, "设置成功", "设置失败 ");
        }(bytes, preset);
    };
    options.onDismiss = [state] { state->deleteLater(); };
    *dialogId = DialogHelper::openBottomDialog(options);
}

QCoro::Task<> AccountSettings::resetPicture(Preset preset) {
    ApiReply reply;
    if (preset == Preset::Avatar)
        reply = co_await UserProvider::accountProfileAvatarReset();
    else
        reply = co_await UserProvider::accountProfileWallpaperReset();
    reportReply(reply, "重置成功", "重置失败 ");
}

QCoro::Task<> AccountSettings::rename(QString name) {
    const ApiReply reply = co_await UserProvider::accountChangeUserName(name);
    if (!reply.isMessageOk())
        co_return;
    // Looked up after the wait because the user may have signed out meanwhile. The name is patched
    // into a copy of the profile and set again, which shows it without another request.
    if (User *user = accounts()->user()) {
        UserBasicInfo info = user->basicInfo();
        info.username = name;
        user->setBasicInfo(info);
    }
    DToast::toast(t("修改成功"));
}

void AccountSettings::copyUid() {
    const auto info = profile();
    if (!info)
        return;
    QGuiApplication::clipboard()->setText(QString::number(info->id));
    DToast::toast(t("已复制UID"));
}

// One tap serves both directions: a bound account gets a question and may be unbound, while an
// unbound or unknown state (no value counts as false) starts the Google sign-in and binds the
// resulting id token.
QCoro::Task<> AccountSettings::toggleGoogle() {
    const auto info = profile();
    if (!info)
        co_return;
    if (info->google.value_or(false)) {
        auto alertId = std::make_shared<int>(0);
        *alertId = DialogHelper::showAlertDialog(
            {{t("保持绑定"), [] { AlertDialogAction::back(); }},
             {t("解绑"),
              [alertId] {
                  // The alert stays open during the request and is closed once the reply is in,
                  // whatever it says; hence the shared id in place of back().
                  [](std::shared_ptr<int> alertId) -> QCoro::Task<> {
                      const ApiReply reply = co_await UserThirdPartyProvider::accountUnbindGoogle();
                      UiBridge::instance()->closeRequest(*alertId);
                      if (reply.isCode200()) {
                          DToast::toast(t("解绑成功"));
                          // Only the flag changes, so the local profile is patched here; binding
                          // reloads it from the server instead. The user is fetched anew since a
                          // sign-out may have happened during the wait.
                          if (User *user = accounts()->user()) {
                              UserBasicInfo updated = user->basicInfo();
                              updated.google = false;
                              user->setBasicInfo(updated);
                          }
                      } else {
                          DToast::toast(t("解绑失败"));
                      }
                  }(alertId);
              }}},
            t("请确保有手机号、第三方账号等其他方式可以登入该账号"), t("是否解绑Google账号？"));
        co_return;
    }
    DToast::toast(t("正在登录..."));
    const GoogleSignIn::Outcome outcome = co_await GoogleSignIn::authorize();
    if (outcome.result == GoogleSignIn::Result::Cancelled) {
        DToast::toast(t("登录已取消"));
        co_return;
    }
    // Without a usable token there is nothing to send, so other outcomes end quietly; cancelling
    // was already reported above.
    if (outcome.result != GoogleSignIn::Result::IdToken || outcome.idToken.isEmpty())
        co_return;
    const ApiReply reply = co_await UserThirdPartyProvider::accountGoogleLogin(outcome.idToken);
    if (reply.isCode200()) {
        DToast::toast(t("绑定成功"));
        accounts()->reloadInfo();
    } else {
        DToast::toast(t("绑定失败"));
    }
}

// Asks twice. The first confirmation closes its own alert and opens the second, and only the
// second one sends the request and signs out.
void AccountSettings::deleteAccount() {
    const QString text1 = t("注销后，你的账号将无法再被登录。该操作不可被撤回。");
    DialogHelper::showAlertDialog(
        {{t("取消"), [] { AlertDialogAction::back(); }, std::nullopt, true},
         {t("注销账号"),
          [] {
              AlertDialogAction::back();
              DialogHelper::showAlertDialog(
                  {{t("取消"), [] { AlertDialogAction::back(); }, std::nullopt, true},
                   {t("注销账号"),
                    [] {
                        UiBridge::instance()->popToHome();
                        // The request takes the account's token with it
                        // before the sign-out forgets it.
                        UserProvider::accountConfirmDelete();
                        accounts()->logout();
                    }}},
                  t("您将无法再访问该账号中您的所有数据。该操作不可被撤回。"), t("真的确定要注销你的账号吗？"));
          }}},
        text1, t("确定要注销你的账号吗？"));
}

void AccountSettings::signOut() {
    DialogHelper::showAlertDialog({{t("取消"), [] { AlertDialogAction::back(); }},
                                   {t("确定"),
                                    [] {
                                        accounts()->logout();
                                        UiBridge::instance()->popToHome();
                                    }}},
                                  t("确定要退出登录吗？"), t("退出登录"));
}

void AccountSettings::reloadInfo() {
    accounts()->reloadInfo();
    DToast::toast(QStringLiteral("已重新加载"));
}

// ---- The rows -------------------------------------------------------------------------

namespace {
// Shared helpers for building rows. Items, groups and components all get `owner` as parent, so
// they live as long as it does and need no deletion here.
struct Rows {
    QObject *owner;
    QQmlEngine *engine;

    QQmlComponent *component(const QString &body) const {
        // Without an engine the rows can still be built, just without their QML parts.
        if (!engine)
            return nullptr;
        auto *c = new QQmlComponent(engine, owner);
        // `body` is QML source for one element and is compiled behind a fixed set of imports, so
        // it can use only types from these modules. A mistake in it shows up at run time as the
        // warning below, and the component is returned all the same.
        c->setData(QByteArrayLiteral("import QtQuick\nimport Tarvo.Core\nimport Tarvo.Widget\nimport Tarvo.Me\n"
                                     "import Tarvo.Setting\n") +
                       body.toUtf8() + '\n',
                   QUrl(QStringLiteral("qrc:/qt/qml/Tarvo/Setting/inline_account_part.qml")));
        if (c->isError())
            qCWarning(lcSetting).noquote() << "account row part:" << c->errorString();
        return c;
    }
    SettingItem *row(const QString &title, char16_t icon = 0) const {
        auto *item = new SettingItem(owner);
        item->setTitle(title);
        // An icon of 0 leaves the property unset, for rows that supply a `leftWidget` instead.
        if (icon)
            item->setProperty("icon", QString(QChar(icon)));
        return item;
    }
    template <class F> SettingItem *action(SettingItem *item, F &&fn) const {
        // The row is both sender and context, so the handler goes away with it. Handlers that
        // start a coroutine drop the returned task; the coroutine still runs on to its end.
        QObject::connect(item, &SettingItem::tap, item, std::forward<F>(fn));
        return item;
    }
    void right(SettingItem *item, const QString &body) const {
        item->setProperty("rightWidget", QVariant::fromValue(component(body)));
    }
    SettingItemGroup *group(QList<SettingItem *> items) const {
        auto *g = new SettingItemGroup(owner);
        g->setItems(items);
        return g;
    }
};
} // namespace

QList<SettingItemGroup *> AccountSettings::build(QObject *owner, QQmlEngine *engine) {
    const Rows r{owner, engine};
    // Texts and the choice of rows come from this one snapshot, with default values when nobody is
    // signed in. Later profile changes do not alter subtitles already set; that takes another
    // build().
    const UserBasicInfo info = profile().value_or(UserBasicInfo{});
    const bool zh = BetterI18N::getCurrentLanguageType() == LanguageItemType::zhCN;

    SettingItem *card = r.action(r.row(t("账号名片自定义背景图"), 0xe3f4), [] { setPicture(Preset::CardBackground); });
    // The inline QML cannot reach a C++ lambda, so the chip sends a name, which must match one
    // tested in runAccountAction().
    r.right(card, QStringLiteral("SettingClearChip { onTap: SettingPageActions.runAccountAction(\"resetCard\") }"));
    SettingItem *onlyAvatar = r.row(t("仅显示头像"), 0xe7fd);
    onlyAvatar->setContentType(QStringLiteral("switch"));
    onlyAvatar->setPreferenceName(QStringLiteral("accountCardOnlyAvatar"));

    SettingItem *uid = r.action(r.row(QStringLiteral("UID"), 0xe73c), [] { copyUid(); });
    r.right(uid, QStringLiteral("SettingTag { text: \"%1\" }").arg(info.id));
    SettingItem *avatar = r.action(r.row(t("头像"), 0xe853), [] { setPicture(Preset::Avatar); });
    r.right(avatar, QStringLiteral("SettingAvatarPart {}"));
    SettingItem *name = r.action(r.row(t("用户名"), 0xe3c9), [] {
        EditTextDialogOptions options;
        options.title = t("修改用户名");
        options.defaultText = profile() ? profile()->username : QString();
        // The dialog closes at once on "完成" (or Enter), before the reply;
        // a second confirm of the same dialog sends nothing.
        auto confirmed = std::make_shared<bool>(false);
        DialogHelper::showBottomDialogWithEditText(
            [confirmed](const QString &text) {
                // exchange() returns the former value while setting true: the first confirm gets
                // false and goes on, later ones get true and stop.
                if (std::exchange(*confirmed, true))
                    return;
                UiBridge::instance()->pop(); // the dialog, on top while it is confirmed
                rename(text);
            },
            t("完成"), options);
    });
    r.right(name, QStringLiteral("SettingUserName {}"));

    // "更多账号信息"
    QList<SettingItem *> bindings;
    // A phone of "-1" marks an account without one. The row is offered in Simplified Chinese or
    // when a number is bound: in English, "-1" hides it and a real number shows it.
    if (zh || info.phone != QLatin1String("-1")) {
        SettingItem *phone = r.action(r.row(t("手机号"), 0xe0cd), [] { UserDialog::showChangePhoneBindDialog(); });
        phone->setSubtitle(info.phone == QLatin1String("-1") ? t("未绑定") : info.phone);
        bindings << phone;
    }
    SettingItem *email = r.action(r.row(t("邮箱"), 0xe0be), [] { UserDialog::showChangeEmailBindDialog(); });
    email->setSubtitle(info.email.value_or(QString()));
    bindings << email;
    SettingItem *qq = r.row(t("QQ绑定"));
    qq->setSubtitle(info.qq.value_or(false) ? t("已绑定") : t("该平台暂时不支持进行QQ绑定"));
    // This row only displays the binding state, so it is disabled and has no tap action.
    qq->setEnable(false);
    r.right(qq, QStringLiteral("Item {}"));
    qq->setProperty("leftWidget", QVariant::fromValue(r.component(QStringLiteral("SettingTintedIcon { name: \"qq\" }"))));
    bindings << qq;
    // The reverse of the phone rule: hidden in Simplified Chinese unless already bound, so that an
    // existing binding can still be removed there.
    if (!zh || info.google.value_or(false)) {
        SettingItem *google = r.action(r.row(t("Google账号绑定")), [] { toggleGoogle(); });
        if (info.google.value_or(false))
            google->setSubtitle(t("已绑定"));
        google->setProperty("leftWidget",
                            QVariant::fromValue(r.component(QStringLiteral("SettingTintedIcon { name: \"google\" }"))));
        bindings << google;
    }
    SettingItem *password = r.action(r.row(t("修改密码"), 0xe897), [] { UserDialog::showForgotPasswordDialog(); });
    SettingItem *remove = r.action(r.row(t("注销账号"), 0xe872), [] { deleteAccount(); });
    SettingItem *more = r.row(t("更多账号信息"), 0xe7fd);
    // These rows open one level deeper, under "更多账号信息"; deleting the account has a group of its
    // own, apart from the password row.
    more->setGroups({r.group(bindings), r.group({password}), r.group({remove})});

    SettingItem *devices = r.action(r.row(t("登录设备管理"), 0xe1b1), [] { showLoginDeviceManageDialog(); });
    SettingItem *plan = r.action(r.row(t("计划通知"), 0xe7f4), [] {
        NotificationProvider::notificationUmengList();
        BottomDialogOptions options;
        options.title = t("计划通知");
        options.backButtonType = BackButtonType::Back;
        options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.Setting"), QStringLiteral("EmptySheetBody"));
        DialogHelper::openBottomDialog(options);
    });
    SettingItem *reload = r.action(r.row(t("重新加载用户信息"), 0xe5d5), [] { reloadInfo(); });
    SettingItem *logout = r.action(r.row(t("退出登录"), 0xe9ba), [] { signOut(); });

    return {r.group({card, onlyAvatar}), r.group({uid, avatar, name}), r.group({more}), r.group({devices, plan}),
            r.group({reload, logout})};
}

void SettingPageActions::runAccountAction(const QString &name) {
    // Entry point for inline QML parts such as the chip on the card row. The names are plain texts
    // that the compiler does not check, and an unknown one does nothing.
    if (name == QLatin1String("resetCard"))
        AccountSettings::resetPicture(AccountSettings::Preset::CardBackground);
    else if (name == QLatin1String("resetAvatar"))
        AccountSettings::resetPicture(AccountSettings::Preset::Avatar);
}
