#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>

// The focus-mode preview card's values: one focus mode (its map form, with
// `style` and `data` as maps or as JSON texts of maps) painted by the card
// tint and set in the card font, from the settings "focusCardTint" and
// "focusCardFontIndex" or from the overrides (-1: none). The card follows
// the settings while they change. FocusModePreviewCard.qml draws it.
class FocusModePreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap action READ action WRITE setAction NOTIFY actionChanged)
    Q_PROPERTY(int overrideFocusCardTint READ overrideTint WRITE setOverrideTint NOTIFY actionChanged)
    Q_PROPERTY(int overrideFocusCardFontIndex READ overrideFontIndex WRITE setOverrideFontIndex NOTIFY actionChanged)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // The emoji of `style.icon`; empty: the kind icon shows.
    Q_PROPERTY(QString emoji READ emoji NOTIFY changed)
    Q_PROPERTY(bool pomodoro READ pomodoro NOTIFY changed)
    Q_PROPERTY(QColor modeColor READ modeColor NOTIFY changed)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY changed)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(bool glowBar READ glowBar NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY changed)
public:
    using Json = nlohmann::ordered_json;
    explicit FocusModePreview(QObject *parent = nullptr);

    QVariantMap action() const { return _action; }
    void setAction(const QVariantMap &action);
    int overrideTint() const { return _overrideTint; }
    void setOverrideTint(int tint);
    int overrideFontIndex() const { return _overrideFontIndex; }
    void setOverrideFontIndex(int index);

    QString name() const { return _name; }
    QString summary() const { return _summary; }
    QString emoji() const { return _emoji; }
    bool pomodoro() const { return _pomodoro; }
    QColor modeColor() const { return _modeColor; }
    QColor iconColor() const { return _iconColor; }
    QColor textColor() const { return _textColor; }
    QColor background() const { return _background; }
    bool glowBar() const { return _glowBar; }
    QString fontFamily() const { return _fontFamily; }

    // The summary under the name: the note and a line break when the note
    // is not blank, then "共 " and the pomodoro's total length, or "正计时"
    // for every other kind.
    static QString summaryOf(const Json &mode);
    // `style` or `data` of a mode, decoded when it is JSON text.
    static Json mapOf(const Json &mode, const char *key);
    // The mode colour (`style.color`), blue when none.
    static QColor colorOf(const Json &mode);

Q_SIGNALS:
    void actionChanged();
    void changed();

private:
    void rebuild();

    QVariantMap _action;
    int _overrideTint = -1;
    int _overrideFontIndex = -1;
    QString _name, _summary, _emoji, _fontFamily;
    bool _pomodoro = false;
    bool _glowBar = false;
    QColor _modeColor, _iconColor, _textColor, _background;
};
