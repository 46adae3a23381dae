#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

class QQmlEngine;
class SettingItemGroup;

// The account sub-page of the settings tree: the card background and the
// avatar (each picked, cropped and uploaded, or reset), the user id, the
// name, the bindings, the password, the account deletion, the login devices,
// reloading the profile and signing out. Built for the signed-in user.
class AccountSettings {
public:
    static QList<SettingItemGroup *> build(QObject *owner, QQmlEngine *engine);

    enum class Preset { Avatar, CardBackground };
    // The picture flow of one preset: pick, crop, upload.
    static QCoro::Task<> setPicture(Preset preset);
    static QCoro::Task<> resetPicture(Preset preset);
    static QCoro::Task<> rename(QString name);
    static void copyUid();
    static QCoro::Task<> toggleGoogle();
    static void deleteAccount();
    static void signOut();
    static void reloadInfo();
    // The login-device dialog.
    static void showLoginDeviceManageDialog();

    // The image picker; "" when cancelled. Tests replace it.
    using Picker = std::function<QCoro::Task<QString>()>;
    static void setImagePicker(Picker picker);
};

// The crop of one picture inside its preset's frame: the picture covers the
// frame at scale 1 and can be moved, scaled and turned. The result is the
// frame's whole rectangle.
class ImageCropState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
    Q_PROPERTY(bool circle READ circle CONSTANT)
    Q_PROPERTY(qreal aspectRatio READ aspectRatio CONSTANT)
    Q_PROPERTY(qreal scale READ scale NOTIFY transformChanged)
    Q_PROPERTY(qreal rotation READ rotation NOTIFY transformChanged)
    Q_PROPERTY(QPointF offset READ offset NOTIFY transformChanged)
public:
    explicit ImageCropState(QObject *parent = nullptr) : QObject(parent) {}
    ImageCropState(const QString &file, QImage image, AccountSettings::Preset preset, QObject *parent = nullptr);
    // The picture of a file, turned upright (null when unreadable).
    static QImage readPicture(const QString &file);

    QUrl source() const { return _source; }
    bool circle() const { return _preset == AccountSettings::Preset::Avatar; }
    // Width over height of the frame: 1 or 540:320.
    qreal aspectRatio() const { return circle() ? 1.0 : 540.0 / 320.0; }
    qreal scale() const { return _scale; }
    qreal rotation() const { return _rotation; } // degrees
    QPointF offset() const { return _offset; }   // in frame widths

    Q_INVOKABLE void reset();
    Q_INVOKABLE void zoomIn() { setScale(_scale * 1.33); }
    Q_INVOKABLE void zoomOut() { setScale(_scale * 0.75); }
    Q_INVOKABLE void rotateLeft() { turn(-45); }
    Q_INVOKABLE void rotateRight() { turn(45); }
    // A drag inside the frame, in frame widths.
    Q_INVOKABLE void moveBy(qreal dx, qreal dy);
    // The scale at which the picture just covers a frame of the given size.
    Q_INVOKABLE qreal coverScale(qreal frameWidth, qreal frameHeight) const;

    // The frame's content at `outputWidth` pixels wide; null when the
    // picture could not be read.
    QImage crop(int outputWidth) const;

Q_SIGNALS:
    void sourceChanged();
    void transformChanged();

private:
    void setScale(qreal scale);
    void turn(qreal degrees);

    QUrl _source;
    QImage _image;
    AccountSettings::Preset _preset = AccountSettings::Preset::Avatar;
    qreal _scale = 1;
    qreal _rotation = 0;
    QPointF _offset;
};
