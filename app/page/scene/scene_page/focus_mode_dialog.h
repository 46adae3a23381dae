#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/box/box_dialog/box_editors.h"
#include "page/schedule/store/box_data.h"

// The working state of one focus-mode editor sheet: the item, its mode map
// (with `style` and `data` held as maps), its metadata, the scenes, and the
// preview colours. Nothing is stored before confirm(). FocusModeEditorBody.qml
// draws it.
class FocusModeEditorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by FocusModeDialog")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString info READ info WRITE setInfo NOTIFY changed)
    Q_PROPERTY(QString emoji READ emoji NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(bool isThemeKind READ isThemeKind NOTIFY changed)
    Q_PROPERTY(bool pomodoro READ pomodoro NOTIFY changed)
    Q_PROPERTY(QString themeCardText READ themeCardText NOTIFY changed)
    Q_PROPERTY(int workMinutes READ workMinutes NOTIFY changed)
    Q_PROPERTY(int restMinutes READ restMinutes NOTIFY changed)
    Q_PROPERTY(QString repeatText READ repeatText NOTIFY changed)
    Q_PROPERTY(QColor modeColor READ modeColor NOTIFY changed)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY changed)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(bool glowBar READ glowBar NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    // [{uuid, name, selected}] for every scene, in store order.
    Q_PROPERTY(QVariantList scenes READ scenes NOTIFY changed)
    // The row "专注主题": the mode's theme by name ("" for the default
    // theme), and whether a chooser can be opened.
    Q_PROPERTY(QString focusThemeLabel READ focusThemeLabel NOTIFY changed)
    Q_PROPERTY(bool canChooseTheme READ canChooseTheme CONSTANT)
public:
    using Json = nlohmann::ordered_json;
    enum class Field { work, rest, repeat };

    // Opens on `item` (an existing mode) or a new one of `kind`. A new
    // theme-kind mode whose theme has no info file gives an invalid state
    // (valid() false).
    FocusModeEditorState(const QString &kind, const std::optional<BoxData> &item, const std::optional<BoxData> &scene,
                         QObject *parent = nullptr);

    bool valid() const { return _valid; }
    const BoxData &item() const { return _item; }
    const Json &modeMap() const { return _mode; }
    const Json &metadata() const { return _metadata; }

    QString name() const;
    void setName(const QString &name);
    QString info() const;
    void setInfo(const QString &info);
    QString emoji() const;
    void setEmoji(const QString &emoji);
    QString kind() const;
    bool isThemeKind() const;
    bool pomodoro() const;
    QString themeCardText() const;
    int workMinutes() const { return minutesOf("work"); }
    int restMinutes() const { return minutesOf("rest"); }
    QString repeatText() const;
    QColor modeColor() const;
    QColor iconColor() const { return _iconColor; }
    QColor textColor() const { return _textColor; }
    QColor background() const { return _background; }
    bool glowBar() const { return _glowBar; }
    QString fontFamily() const { return _fontFamily; }
    QVariantList scenes() const;
    QString focusThemeLabel() const;
    bool canChooseTheme() const;
    // The name or the colour differ from what the sheet opened with.
    bool touched() const;

    // Milliseconds as whole minutes, halves away from zero.
    static int roundMinutes(const QString &milliseconds);

    // The scene chip: off when selected, on otherwise.
    Q_INVOKABLE void toggleScene(const QString &uuid);
    // The kind switch: 0 pomodoro (durations back to 25 and 5 minutes), 1 count-up.
    Q_INVOKABLE void setKindIndex(int index);
    // The duration rows: the edit sheet, and its confirm.
    Q_INVOKABLE void editField(int field);
    // Refuses (with the row's toast, returning false) an empty text, one
    // that is not a whole number, or one below 1; otherwise stores it.
    bool submitField(Field field, const QString &text);
    Q_INVOKABLE void chooseColor();
    void setColor(const QColor &color);
    Q_INVOKABLE void chooseEmoji();
    Q_INVOKABLE void chooseTheme();
    void setFocusTheme(const QString &id);
    // "更多": the item's general properties, handed back without storing.
    Q_INVOKABLE void editMore();

    // "完成": the item with the mode map and metadata written in, stored.
    BoxData confirm();

Q_SIGNALS:
    void changed();

private:
    int minutesOf(const char *key) const;
    void updateColor();
    void writeSceneList();
    void applyMore(const BoxData &edited);

    bool _valid = true;
    BoxData _item;
    Json _mode;
    Json _style;
    Json _data;
    Json _metadata;
    Json _themeInfo;
    QList<BoxData> _allScenes;
    QStringList _selectedScenes;
    QString _originalName;
    QColor _originalColor;
    QColor _iconColor{0xFF2196F3};
    QColor _textColor{0xFF2196F3};
    QColor _background{Qt::white};
    bool _glowBar = false;
    QString _fontFamily;
};

// The focus-mode editor: one bottom sheet per call. Installed as the item
// sheets' FocusModeEditor from the composition root.
class FocusModeDialog : public FocusModeEditor {
public:
    static FocusModeDialog *instance();

    void edit(const QString &actionName, const std::optional<BoxData> &item,
              const std::optional<BoxData> &scene) override;

    // The sheet; completes with the stored item after "完成", none when it
    // was closed otherwise or could not open.
    static QCoro::Task<std::optional<BoxData>> showAddOrEditFocusModeDialog(QString kind,
                                                                           std::optional<BoxData> boxDataOrNull,
                                                                           std::optional<BoxData> scene);
    // Gives every focus record made with the mode (its uuid in the record's
    // data) the name and, in its inner data, the colour. Returns how many.
    static int rewriteRecords(const QString &modeUuid, const QString &name, const QString &color);
};
