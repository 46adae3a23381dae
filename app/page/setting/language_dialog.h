#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The language picker ("选择语言"): one row per offered language, the
// selection starting at the app's current language. Tapping a row only
// selects; "完成" switches the app to the selection at once (every visible
// text is looked up again), stores it under `locale`, closes the picker (or
// every route above home), empties the stored online configuration and
// fetches it again for the new language, and advises a restart.
class LanguageDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by SettingPageState::showSelectLanguageDialog")
    Q_PROPERTY(QString selection READ selection NOTIFY selectionChanged)
    // [{"nativeName", "englishName", "tag"}] in the offered order.
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
public:
    // Opens the picker. The state lives as long as the picker.
    static LanguageDialogState *show(bool needBackToHome);

    QString selection() const { return _selection; }
    static QVariantList languages();
    int requestId() const { return _requestId; }

    Q_INVOKABLE void select(const QString &tag);
    // "完成".
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void selectionChanged();

private:
    explicit LanguageDialogState(bool needBackToHome, QObject *parent = nullptr);

    bool _needBackToHome;
    QString _selection;
    int _requestId = 0;
};
