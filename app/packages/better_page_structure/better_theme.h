#pragma once

#include <QColor>
#include <QMarginsF>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What page frames read of the app: the accent colour of back buttons, the
// window frame's insets and the three back-button labels.
class BetterThemeData {
    Q_GADGET
    QML_VALUE_TYPE(betterThemeData)
    Q_PROPERTY(QColor accentColor MEMBER accentColor)
    Q_PROPERTY(QString backText MEMBER backText)
    Q_PROPERTY(QString doneText MEMBER doneText)
    Q_PROPERTY(QString cancelText MEMBER cancelText)
    Q_PROPERTY(qreal frameMarginTop READ frameMarginTop)
public:
    using FrameMarginFn = QMarginsF (*)();
    static QMarginsF defaultGetFrameMargin() { return {}; }

    QColor accentColor = QColor(0xFF2196F3);
    FrameMarginFn getFrameMargin = &BetterThemeData::defaultGetFrameMargin;
    QString backText = QStringLiteral("Back");
    QString doneText = QStringLiteral("Done");
    QString cancelText = QStringLiteral("Cancel");

    qreal frameMarginTop() const { return getFrameMargin ? getFrameMargin().top() : 0; }

    // Accent colour and frame-margin function only; the texts take no part.
    bool operator==(const BetterThemeData &other) const {
        return accentColor == other.accentColor && getFrameMargin == other.getFrameMargin;
    }
    bool operator!=(const BetterThemeData &other) const { return !(*this == other); }
};
size_t qHash(const BetterThemeData &data, size_t seed = 0);

// The holder of the page frames' theme data. Until the app root installs its
// data, every reader gets the defaults (standard blue, "Back", no insets).
// Readers of the colour and insets are told about a new value only when it
// is not equal to the old; new labels (a language change) are told apart, by
// labelsChanged, so a relabelled button does not redraw every frame.
class BetterTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(BetterThemeData data READ data NOTIFY dataChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY dataChanged)
    Q_PROPERTY(qreal frameMarginTop READ frameMarginTop NOTIFY dataChanged)
    // Bumped whenever a label changes: a binding that reads it reads the labels again.
    Q_PROPERTY(int labelsRevision READ labelsRevision NOTIFY labelsChanged)
public:
    static BetterTheme *instance();
    static BetterTheme *create(class QQmlEngine *, class QJSEngine *);

    static BetterThemeData of() { return instance()->_data; }
    static void install(const BetterThemeData &data);
    // Back to the defaults (as with no holder above).
    static void uninstall() { install(BetterThemeData()); }

    BetterThemeData data() const { return _data; }
    QColor accentColor() const { return _data.accentColor; }
    qreal frameMarginTop() const { return _data.frameMarginTop(); }
    int labelsRevision() const { return _labelsRevision; }
    // Label of a back button of that kind (BackButtonType): "" for None.
    Q_INVOKABLE QString backButtonLabel(int backButtonType) const;

Q_SIGNALS:
    void dataChanged();
    void labelsChanged();

private:
    explicit BetterTheme(QObject *parent = nullptr) : QObject(parent) {}
    BetterThemeData _data;
    int _labelsRevision = 0;
};
