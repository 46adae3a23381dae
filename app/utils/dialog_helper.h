#pragma once

#include <QColor>
#include <QJSValue>
#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "packages/better_page_structure/back_button_type.h"

// One button of an alert dialog. `onPressed` does the work and closes the
// dialog itself (usually AlertDialogAction::back for a cancel button).
struct AlertDialogAction {
    QString text;
    std::function<void()> onPressed;
    std::optional<QColor> color = {}; // label colour in the Material style
    bool isHighlight = false;    // the main button

    // Closes the top route of the root navigator.
    static void back();
};

// The settings of a bottom dialog, for C++ callers. Components are URLs,
// e.g. QmlComponent::url("Tarvo.Widget", "SettingItemGroupWidget"); their
// initial properties go in the matching *Properties map.
struct BottomDialogOptions {
    QString title;
    QString titleComponent; // replaces `title` when given
    QString bodyComponent;
    QVariantMap bodyProperties;
    QStringList animatedChildren; // replaces the body: each fades and slides in
    Qt::Alignment animatedChildrenCrossAxisAlignment = Qt::AlignHCenter;
    qreal animatedChildrenSpacing = 0;
    BackButtonType::Value backButtonType = BackButtonType::Cancel;
    bool showActionBar = true;
    QString right1Icon; // a MaterialIcons glyph; empty or the question mark: none
    std::function<void()> right1Callback;
    QString right2Component;
    QString right2Text;
    std::function<void()> right2Callback;
    QString bottomComponent;
    qreal bottomHeight = 0;
    QMarginsF padding{24, 44, 24, 24};
    std::optional<QColor> backgroundColor;
    // The theme's card colour as the background, following theme changes
    // while the sheet is open (wins over `backgroundColor`).
    bool cardBackground = false;
    QString floatingComponent;
    QVariantMap floatingProperties; // initial properties of the floating component
    bool allowFullscreen = false;
    bool alwaysOnBottom = false;
    QString tag;
    bool allowOpenAgain = true;
    std::function<void()> onDismiss;
    // The body gets the dialog's request id as its `requestId` property.
    bool passRequestId = false;

    // The map form the QML side reads (callbacks stay in C++).
    QVariantMap toVariantMap() const;
};

// The settings of the text-entry dialog besides its confirm callback and label.
struct EditTextDialogOptions {
    QString title;
    QString defaultText;
    QString hintText;
    QString keyboardType = QStringLiteral("text"); // text, number, multiline, email, phone
    QStringList inputFormatters;                   // see BetterTextFieldHelper::applyFormatters
    int maxLines = 1;
    QString textInputAction = QStringLiteral("done"); // done or newline
    bool showBoxDataInsertCard = false;

    QVariantMap toVariantMap() const;
};

// One entry of a pop-up menu.
struct PopupMenuEntry {
    enum Kind { Item, Section, Divider };
    Kind kind = Item;
    QString title;
    QString icon; // MaterialIcons glyph, optional
    bool enabled = true;
    std::function<void()> onTap;
    bool destructive = false; // drawn in red
    bool checked = false; // a tick at the right
    QString subtitle;     // a second, smaller line under the title
    QColor iconColor;     // the icon's colour when valid (else the theme's)
};

// Bottom dialogs, the text-entry dialog, alert dialogs and the colour picker,
// all opened on the root navigator so any code can open them. C++ callers
// use the static functions; QML calls the singleton `DialogHelper` with a
// JS object of options (functions and Components inside).
class DialogHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum AlertStyle { DesktopStyle, MaterialStyle };
    Q_ENUM(AlertStyle)

    explicit DialogHelper(QObject *parent = nullptr);

    // Tags of the open bottom dialogs that asked not to be opened twice.
    static QStringList openedDialogTagList;
    static void nullFunc() {}

    // The dialog floats as a card when the window is wider than 300 and
    // higher than 200 and neither full screen nor bottom is asked.
    Q_INVOKABLE static bool isFloating(qreal windowWidth, qreal windowHeight, bool allowFullscreen,
                                       bool alwaysOnBottom);
    // Up to two buttons: the desktop style; three or more: Material.
    Q_INVOKABLE static int alertStyleFor(int actionCount);
    // De-duplication: false when a dialog with the tag is open and
    // `allowOpenAgain` is false; otherwise true (and the tag is noted when
    // de-duplication is on).
    static bool acquireTag(const QString &tag, bool allowOpenAgain);
    static void releaseTag(const QString &tag, bool allowOpenAgain);
    // Room left above the content for the action bar.
    Q_INVOKABLE static qreal contentTopMargin(bool allowFullscreen, bool showActionBar);
    Q_INVOKABLE static bool showsIconButton(const QString &icon);
    Q_INVOKABLE static bool showsTextButton(const QString &text) { return !text.trimmed().isEmpty(); }
    // Content text of an alert: shown only when no widget and not blank.
    Q_INVOKABLE static bool showsAlertText(const QString &content, bool hasWidget) {
        return !hasWidget && !content.trimmed().isEmpty();
    }
    // The text-entry dialog's insert card: each item's reference appended.
    Q_INVOKABLE static QString appendReferences(const QString &text, const QStringList &uuids);
    // Panel limits.
    Q_INVOKABLE static qreal panelMaxWidth() { return 512; }
    Q_INVOKABLE static qreal panelMaxHeight(qreal windowHeight) { return windowHeight * 0.9; }

    // C++ API.
    // Opens a bottom dialog and returns its request id at once (0 when
    // de-duplication refused it), with which the caller (or, given
    // `passRequestId`, the body) can close it through UiBridge::closeRequest.
    // `onDismiss` runs once the dialog has gone.
    static int openBottomDialog(BottomDialogOptions options);
    // The same, completing when the dialog has closed.
    static QCoro::Task<> showBottomDialog(BottomDialogOptions options);
    static void showBottomDialogWithEditText(std::function<void(const QString &)> confirm, const QString &confirmLabel,
                                             EditTextDialogOptions options = {});
    // Returns the request id (for UiBridge::closed).
    static int showAlertDialog(QList<AlertDialogAction> actions, const QString &content, const QString &title,
                               const QString &contentComponent = {});
    // A dialog drawn by a component of the module over the whole window
    // (UiBridge::showCustomDialog), named by its URL (QmlComponent::url);
    // returns the request id.
    static int openCustomDialog(const QString &component, const QVariantMap &properties);

    // QML API. Returns the request id (0 when de-duplication refused).
    Q_INVOKABLE int showBottomDialog(const QJSValue &options);
    Q_INVOKABLE int showBottomDialogWithEditText(const QJSValue &confirm, const QString &confirmLabel,
                                                 const QJSValue &options = QJSValue());
    // actions: [{text, onPressed, color, isHighlight}]; options: {contentWidget}
    Q_INVOKABLE int showAlertDialog(const QJSValue &actions, const QString &content, const QString &title,
                                    const QJSValue &options = QJSValue());
    Q_INVOKABLE int showColorPicker(const QJSValue &color, const QJSValue &onChanged);
    // component: a URL, or the bare name of a component of one of the
    // app's modules (QmlComponent::find).
    Q_INVOKABLE int showCustomDialog(const QString &component, const QVariantMap &properties);
    // AlertDialogAction::back for QML buttons.
    Q_INVOKABLE void back() { AlertDialogAction::back(); }
};

// Opens the colour picker at `initial` (none: the standard blue); every
// colour the user picks reaches `onChanged` at once.
void showColorPicker(std::optional<QColor> initial, std::function<void(const QColor &)> onChanged);
