/*
 * Builds the list of selectable notification sounds and keeps the choice in the settings. The
 * constructor fixes the rows once, from two constant entries and the files in the sound folder;
 * whether a row is chosen is not stored but worked out on each read by comparing its value with
 * the setting. choose() therefore only writes the setting, and the settings' change signal makes
 * QML read the rows again.
 */
#include "notification_sound_dialog.h"

#include <QDir>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "app_host.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/me/account_sheet.h"
#include "page/scene/focus/focus_feedback.h"
#include "utils/qml_component.h"
#include "utils/settings.h"

namespace {
const QString kSoundFolder = QStringLiteral("assets/audio/notification/");
const QString kMutedIcon = QString(QChar(0xe440));   // music_off
const QString kRingingIcon = QString(QChar(0xe7f7)); // notifications_active
} // namespace

NotificationSoundDialogState::NotificationSoundDialogState(QString settingKey, QObject *parent)
    : QObject(parent), _settingKey(std::move(settingKey)) {
    _rows << Row{0, i18n(QStringLiteral("无")), kMutedIcon, noneValue()};
    _rows << Row{1, i18n(QStringLiteral("系统默认")), kRingingIcon, systemValue()};
    for (const QString &path : soundFiles()) {
        // Cuts the folder prefix that soundFiles() adds: "assets/audio/notification/bell.mp3"
        // becomes "bell.mp3", the form used in the stored value and for the title.
        const QString fileName = path.mid(kSoundFolder.size());
        _rows << Row{2, titleForFile(fileName), kRingingIcon, builtInValue(fileName)};
    }
    // Passing `this` as context ends the connection with the state. The key test keeps other
    // settings from rebuilding the lists, and rowsChanged also notifies `groups`.
    connect(Global::instance()->settings(), &Settings::changed, this, [this](const QString &key) {
        if (key == _settingKey)
            Q_EMIT rowsChanged();
    });
}

QStringList NotificationSoundDialogState::soundFiles() {
    QDir folder(QDir(AppHost::dataDir()).filePath(kSoundFolder));
    QStringList out;
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        out << kSoundFolder + name;
    return out;
}

QString NotificationSoundDialogState::noneValue() { return QStringLiteral(R"({"type":"none"})"); }

QString NotificationSoundDialogState::systemValue() { return QStringLiteral(R"({"type":"system"})"); }

QString NotificationSoundDialogState::builtInValue(const QString &fileName) {
    // The ordered type keeps "type" ahead of "data"; plain nlohmann::json would sort the keys and
    // put "data" first. Since rows are matched by text, a different order or spacing would leave a
    // stored choice unmarked.
    const nlohmann::ordered_json value{{"type", "built-in"}, {"data", fileName.toStdString()}};
    return QString::fromStdString(value.dump());
}

QString NotificationSoundDialogState::titleForFile(const QString &fileName) {
    // A name with several dots is cut at the first: "soft.bell.mp3" is looked up as "soft".
    return i18n(fileName.section(QLatin1Char('.'), 0, 0));
}

QVariantList NotificationSoundDialogState::rows() const {
    // Read once, so all rows are compared with the same text. A stored value that fits no row,
    // such as one for a file no longer in the folder, leaves every row unchosen.
    const QString stored = Global::instance()->settings()->get(_settingKey);
    QVariantList out;
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        const Row &row = _rows[i];
        out << QVariantMap{{QStringLiteral("index"), int(i)},
                           {QStringLiteral("group"), row.group},
                           {QStringLiteral("title"), row.title},
                           {QStringLiteral("icon"), row.icon},
                           {QStringLiteral("value"), row.value},
                           {QStringLiteral("chosen"), row.value == stored}};
    }
    return out;
}

QVariantList NotificationSoundDialogState::groups() const {
    // One slot for each group number 0 to 2, so a group without rows still appears as an empty
    // list and positions stay fixed.
    QVariantList groups{QVariantList(), QVariantList(), QVariantList()};
    for (const QVariant &row : rows()) {
        const int group = row.toMap().value(QStringLiteral("group")).toInt();
        // toList() returns a copy, so the extended list has to be written back into its slot.
        QVariantList members = groups[group].toList();
        members << row;
        groups[group] = members;
    }
    return groups;
}

int NotificationSoundDialogState::groupSize(int group) const {
    return int(std::count_if(_rows.begin(), _rows.end(), [group](const Row &row) { return row.group == group; }));
}

void NotificationSoundDialogState::choose(int index) {
    if (index < 0 || index >= _rows.size())
        return;
    // Stored before the preview, because playNotificationSound() is handed the settings key and
    // not the chosen value.
    Global::instance()->settings()->setValue(_settingKey, _rows[index].value);
    FocusFeedback::playNotificationSound(_settingKey, nullptr, true);
}

NotificationSoundDialogState *NotificationSoundDialogState::show(const QString &settingKey, const QString &title) {
    auto *state = new NotificationSoundDialogState(settingKey);
    BottomDialogOptions options;
    options.title = title;
    options.bodyComponent =
        QmlComponent::url(QStringLiteral("Tarvo.Setting"), QStringLiteral("NotificationSoundDialogBody"));
    options.bodyProperties.insert(QStringLiteral("dialogState"), QVariant::fromValue(static_cast<QObject *>(state)));
    // The dismiss callback is the state's only owner, as it was created without a parent.
    state->_requestId = AccountSheet::open(options, {}, [state] { state->deleteLater(); });
    return state;
}
