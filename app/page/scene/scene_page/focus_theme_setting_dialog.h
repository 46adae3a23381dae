#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QQmlComponent;
class SettingItem;
class SettingItemGroup;

// The value of one slider row of a theme's personalisation: its range, its
// value and the slider's place on the track.
class ThemeSeekbarValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the personalisation sheet")
    Q_PROPERTY(double min READ min CONSTANT)
    Q_PROPERTY(double max READ max CONSTANT)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    // (value - min) / (max - min), kept to the ends of the track.
    Q_PROPERTY(double position READ position NOTIFY valueChanged)
    // The value with one decimal ("42.0").
    Q_PROPERTY(QString text READ text NOTIFY valueChanged)
public:
    ThemeSeekbarValue(double min, double max, double value, QObject *parent = nullptr);

    double min() const { return _min; }
    double max() const { return _max; }
    double value() const { return _value; }
    double position() const;
    QString text() const { return oneDecimal(_value); }
    // The slider moved to `position` (0..1 along the track).
    Q_INVOKABLE void moveTo(double position);

    static QString oneDecimal(double value);

Q_SIGNALS:
    void valueChanged();
    // The text of a new value, to store.
    void moved(const QString &text);

private:
    double _min;
    double _max;
    double _value;
};

// The personalisation sheet of one theme ("个性化设置"): the items of the
// theme's `setting` list in the grouped settings form, with their values
// read from, and every change stored in, the theme's own folder:
//   <theme>/setting/            the shared personalisation (no focus mode)
//   <theme>/setting<uuid>/      the personalisation of one focus mode
// holding setting.json (preferenceName -> text: a slider's value with one
// decimal, a switch's "true"/"false") and one PNG picture per image item,
// named by its preferenceName. A focus mode's folder starts as a copy of
// the shared folder's files.
//
// Values are the theme's own: the switches are never bound to app settings,
// picture names and the focus-mode uuid must pass the theme-id rule (they
// become file names), and pictures are written only into the sheet's own
// personalisation folder. A cancelled image pick changes nothing.
class FocusThemeSettingDialog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by FocusThemeSettingDialog::showFocusThemeSettingDialog")
    Q_PROPERTY(QList<QObject *> groups READ groupObjects CONSTANT)
public:
    using Json = nlohmann::ordered_json;

    // Opens the sheet for the focus mode `uuid` ("" for the shared
    // personalisation) of the theme `themeId`; completes once the sheet is
    // shown (or its toast given). A theme without items toasts
    // "该专注主题不含个性化设置项"; a theme whose info, items or stored values
    // are malformed opens nothing (the reason is printed).
    static QCoro::Task<> showFocusThemeSettingDialog(QString uuid, QString themeId);

    // What the sheet reads from disk before it is built (safe off the UI
    // thread): the paths, the personalisation folder (made and filled from
    // the shared one when missing), the item list and the stored values.
    struct Loaded {
        QString themeFolder;
        QString settingFolder;
        Json setting = Json::array();
        Json values = Json::object();
        QString error; // why the sheet cannot open
    };
    static Loaded load(const QString &uuid, const QString &themeId);

    // Builds the sheet's state: the paths, the personalisation folder (made
    // and filled from the shared one when missing), the stored values and
    // the bound items. None, with `error`, when it cannot open;
    // `noItems` is set for a theme without items.
    static FocusThemeSettingDialog *create(const QString &uuid, const QString &themeId, QString *error,
                                           bool *noItems = nullptr);
    static FocusThemeSettingDialog *create(const Loaded &loaded, QString *error, bool *noItems = nullptr);

    QString themeFolder() const { return _themeFolder; }
    QString settingFolder() const { return _settingFolder; }
    QString valuesFile() const;
    const Json &values() const { return _values; }
    QList<SettingItemGroup *> groups() const { return _groups; }
    QList<QObject *> groupObjects() const;

    // An image item's picture: a picked file is decoded, stored as PNG data
    // under the item's name and "已保存" toasted (after "正在保存..." and
    // 500 ms); `nothing` deletes it ("已清除", or "未设置" when there was
    // none). False when the picture could not be stored.
    QCoro::Task<bool> setPicture(QString preferenceName, std::optional<QString> file);
    // Writes the values to setting.json (the sheet's dismissal).
    QCoro::Task<bool> saveValues();

    // The picture file of an image item; "" when the name may not name a file.
    QString picturePath(const QString &preferenceName) const;

private:
    FocusThemeSettingDialog(QObject *parent = nullptr);
    bool applySettings(SettingItemGroup *group, QString *error);
    QQmlComponent *seekbarComponent();

    QString _themeFolder;
    QString _settingFolder;
    Json _values = Json::object();
    QList<SettingItemGroup *> _groups;
    QPointer<QQmlComponent> _seekbarComponent;
};
