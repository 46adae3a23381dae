#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The picker of one focus notification's sound: "无", "系统默认" and one row
// per sound file of the app. A tap stores the row's value under the
// picker's settings key at once and plays it as a preview; the picker stays
// open. The chosen row is the one whose value equals the stored text.
//
// Values are compact JSON texts, "type" first: {"type":"none"},
// {"type":"system"}, {"type":"built-in","data":"<file name>"}.
class NotificationSoundDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by SettingPageState::showSelectNotificationSoundDialog")
    Q_PROPERTY(QString settingKey READ settingKey CONSTANT)
    // [{"index", "group" (0 none, 1 system, 2 files), "title", "icon", "value", "chosen"}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // The rows in their three groups: [[row, ...], [row], [row, ...]].
    Q_PROPERTY(QVariantList groups READ groups NOTIFY rowsChanged)
public:
    // Opens the picker titled `title` (translated by the caller) for the
    // setting `settingKey`. The state lives as long as the picker.
    static NotificationSoundDialogState *show(const QString &settingKey, const QString &title);

    // The app's notification sounds: asset paths under
    // "assets/audio/notification/", in name order.
    static QStringList soundFiles();
    static QString noneValue();
    static QString systemValue();
    static QString builtInValue(const QString &fileName);
    // A file's row title: the translation of its name cut at the first ".".
    static QString titleForFile(const QString &fileName);

    QString settingKey() const { return _settingKey; }
    QVariantList rows() const;
    QVariantList groups() const;
    int requestId() const { return _requestId; }

    // Rows in a group (fixed while the picker is open).
    Q_INVOKABLE int groupSize(int group) const;
    Q_INVOKABLE void choose(int index);

Q_SIGNALS:
    void rowsChanged();

private:
    NotificationSoundDialogState(QString settingKey, QObject *parent = nullptr);

    struct Row {
        int group;
        QString title;
        QString icon;
        QString value;
    };
    QList<Row> _rows;
    QString _settingKey;
    int _requestId = 0;
};
