/*
 * Passes dialog requests from C++ and from scripts on to UiBridge. A request first registers its
 * handlers, which yields an id, and then goes out with that id and its options; events come back
 * to the handlers, which choose the callback to run. Bottom dialogs may also hold a tag in a
 * shared list from opening to closing, so that a second one with the same tag is refused. The
 * typed functions and the QJSValue ones run side by side and differ mainly in how they read
 * options and call back.
 */
#include "dialog_helper.h"

#include <QJSEngine>
#include <QPointer>

#include "core_log.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

// Holds the tags of open dialogs that do not allow a second opening. It is static and used by both
// showBottomDialog forms, so a tag taken from C++ also blocks a script, and the other way round.
QStringList DialogHelper::openedDialogTagList;

namespace {
// The question-mark icon stands for "no icon button" (MaterialIcons
// question_mark and help).
bool isQuestionMark(const QString &icon) {
    return icon == QString(QChar(0xeb8b)) || icon == QString(QChar(0xe887));
}

QString alignmentName(Qt::Alignment a) {
    // The flags are tested as bits, so a combined value such as left with vertical centre still
    // gives "start". With neither left nor right set the answer is "center".
    if (a & Qt::AlignLeft)
        return QStringLiteral("start");
    if (a & Qt::AlignRight)
        return QStringLiteral("end");
    return QStringLiteral("center");
}

// A script exception comes back from call as an error value and is not thrown in C++, so it has to
// be checked for and logged here. A value that is no function, such as a missing property, is
// passed over silently.
void callJs(QJSValue fn, const QJSValueList &args = {}) {
    if (!fn.isCallable())
        return;
    const QJSValue result = fn.call(args);
    if (result.isError())
        qCWarning(lcCore).noquote() << "dialog callback:" << result.toString();
}
} // namespace

void AlertDialogAction::back() { UiBridge::instance()->pop(); }

// Component names, the tag and the optional values are entered only when set, so an absent key
// means "not given". The plain texts, numbers and flags are entered even when empty or false.
QVariantMap BottomDialogOptions::toVariantMap() const {
    QVariantMap m;
    m.insert(QStringLiteral("title"), title);
    if (!titleComponent.isEmpty())
        m.insert(QStringLiteral("titleWidget"), titleComponent);
    if (!bodyComponent.isEmpty())
        m.insert(QStringLiteral("body"), bodyComponent);
    m.insert(QStringLiteral("bodyProperties"), bodyProperties);
    if (!animatedChildren.isEmpty())
        m.insert(QStringLiteral("animatedChildren"), animatedChildren);
    m.insert(QStringLiteral("animatedChildrenCrossAxisAlignment"), alignmentName(animatedChildrenCrossAxisAlignment));
    m.insert(QStringLiteral("animatedChildrenSpacing"), animatedChildrenSpacing);
    m.insert(QStringLiteral("backButtonType"), int(backButtonType));
    m.insert(QStringLiteral("showActionBar"), showActionBar);
    m.insert(QStringLiteral("right1Icon"), right1Icon);
    if (!right2Component.isEmpty())
        m.insert(QStringLiteral("right2Widget"), right2Component);
    m.insert(QStringLiteral("right2Text"), right2Text);
    if (!bottomComponent.isEmpty())
        m.insert(QStringLiteral("bottom"), bottomComponent);
    m.insert(QStringLiteral("bottomHeight"), bottomHeight);
    m.insert(QStringLiteral("padding"), QVariantMap{{QStringLiteral("left"), padding.left()},
                                                    {QStringLiteral("top"), padding.top()},
                                                    {QStringLiteral("right"), padding.right()},
                                                    {QStringLiteral("bottom"), padding.bottom()}});
    // Tests whether a colour was given at all, not which one; only then may it be dereferenced.
    if (backgroundColor)
        m.insert(QStringLiteral("backgroundColor"), *backgroundColor);
    if (cardBackground)
        m.insert(QStringLiteral("cardBackground"), true);
    if (!floatingComponent.isEmpty())
        m.insert(QStringLiteral("floatingWidget"), floatingComponent);
    if (!floatingProperties.isEmpty())
        m.insert(QStringLiteral("floatingProperties"), floatingProperties);
    m.insert(QStringLiteral("allowFullscreen"), allowFullscreen);
    m.insert(QStringLiteral("alwaysOnBottom"), alwaysOnBottom);
    if (!tag.isEmpty())
        m.insert(QStringLiteral("tag"), tag);
    m.insert(QStringLiteral("allowOpenAgain"), allowOpenAgain);
    return m;
}

QVariantMap EditTextDialogOptions::toVariantMap() const {
    return {{QStringLiteral("title"), title},
            {QStringLiteral("defaultText"), defaultText},
            {QStringLiteral("hintText"), hintText},
            {QStringLiteral("keyboardType"), keyboardType},
            {QStringLiteral("inputFormatters"), inputFormatters},
            {QStringLiteral("maxLines"), maxLines},
            {QStringLiteral("textInputAction"), textInputAction},
            {QStringLiteral("showBoxDataInsertCard"), showBoxDataInsertCard}};
}

DialogHelper::DialogHelper(QObject *parent) : QObject(parent) {}

// Both limits are exclusive: a window of 300 x 200 does not float, one of 301 x 201 does, provided
// neither flag is set.
bool DialogHelper::isFloating(qreal windowWidth, qreal windowHeight, bool allowFullscreen, bool alwaysOnBottom) {
    return windowWidth > 300 && windowHeight > 200 && !allowFullscreen && !alwaysOnBottom;
}

// Two actions give DesktopStyle, three or more give MaterialStyle.
int DialogHelper::alertStyleFor(int actionCount) { return actionCount >= 3 ? MaterialStyle : DesktopStyle; }

// True with allowOpenAgain off means that the tag is now held and must be given back through
// releaseTag with the same flag. With the flag on nothing is recorded and the tag is not even
// looked at. An empty tag is compared like any other text.
bool DialogHelper::acquireTag(const QString &tag, bool allowOpenAgain) {
    if (allowOpenAgain)
        return true;
    if (openedDialogTagList.contains(tag))
        return false;
    openedDialogTagList.append(tag);
    return true;
}

void DialogHelper::releaseTag(const QString &tag, bool allowOpenAgain) {
    // A dialog opened with the flag on never entered its tag, so it must not remove the entry
    // another dialog holds under the same text.
    if (!allowOpenAgain)
        openedDialogTagList.removeOne(tag);
}

qreal DialogHelper::contentTopMargin(bool allowFullscreen, bool showActionBar) {
    // The condition as a whole chooses the value: 64 needs a visible action bar and a dialog that
    // may not go fullscreen; any other combination gives 0.
    return !allowFullscreen && showActionBar ? 64 : 0;
}

bool DialogHelper::showsIconButton(const QString &icon) { return !icon.isEmpty() && !isQuestionMark(icon); }

// The references follow the text without separators: "Note" with the ids a and b becomes
// "Note<a><b>". An empty list returns the text unchanged.
QString DialogHelper::appendReferences(const QString &text, const QStringList &uuids) {
    QString out = text;
    for (const QString &uuid : uuids)
        out += QLatin1Char('<') + uuid + QLatin1Char('>');
    return out;
}

int DialogHelper::openBottomDialog(BottomDialogOptions options) {
    // 0 tells the caller that the dialog was refused. Nothing is registered then, and onDismiss is
    // not called.
    if (!acquireTag(options.tag, options.allowOpenAgain))
        return 0;
    const QString tag = options.tag;
    const bool allowOpenAgain = options.allowOpenAgain;
    UiBridge::Handlers handlers;
    // The callbacks are copied into the handler because options ends with this function, while the
    // events come later.
    handlers.onEvent = [right1 = options.right1Callback, right2 = options.right2Callback](const QString &event, int,
                                                                                         const QVariant &) {
        if (event == QLatin1String("right1") && right1)
            right1();
        else if (event == QLatin1String("right2") && right2)
            right2();
    };
    // onDismiss runs while the tag is still held, so opening a dialog with the same tag from
    // inside it is refused.
    handlers.onClosed = [onDismiss = options.onDismiss, tag, allowOpenAgain](const QVariant &) {
        if (onDismiss)
            onDismiss();
        releaseTag(tag, allowOpenAgain);
    };
    // Registered before the dialog is shown, so that its first event already finds a handler.
    const int id = UiBridge::registerRequest(std::move(handlers));
    // Has to come before toVariantMap, which copies bodyProperties; an id added later would not
    // reach the body.
    if (options.passRequestId)
        options.bodyProperties.insert(QStringLiteral("requestId"), id);
    UiBridge::instance()->showBottomDialog(id, options.toVariantMap());
    return id;
}

QCoro::Task<> DialogHelper::showBottomDialog(BottomDialogOptions options) {
    const int id = openBottomDialog(std::move(options));
    // A refused dialog has nothing to wait for, so the task finishes at once. Otherwise it resumes
    // when the dialog has closed.
    if (id != 0)
        co_await UiBridge::closed(id);
}

// No id is returned and no closing handler is set, so the caller hears of a confirmed text but not
// of a dialog closed without one.
void DialogHelper::showBottomDialogWithEditText(std::function<void(const QString &)> confirm,
                                                const QString &confirmLabel, EditTextDialogOptions options) {
    UiBridge::Handlers handlers;
    handlers.onEvent = [confirm](const QString &event, int, const QVariant &value) {
        if (event == QLatin1String("confirm") && confirm)
            confirm(value.toString());
    };
    const int id = UiBridge::registerRequest(std::move(handlers));
    QVariantMap map = options.toVariantMap();
    map.insert(QStringLiteral("confirmLabel"), confirmLabel);
    UiBridge::instance()->showEditTextDialog(id, map);
}

int DialogHelper::showAlertDialog(QList<AlertDialogAction> actions, const QString &content, const QString &title,
                                  const QString &contentComponent) {
    // The list keeps the order of the actions, because a pressed button is reported back by its
    // index.
    QVariantList maps;
    for (const AlertDialogAction &a : actions) {
        QVariantMap m{{QStringLiteral("text"), a.text}, {QStringLiteral("isHighlight"), a.isHighlight}};
        if (a.color)
            m.insert(QStringLiteral("color"), *a.color);
        maps << m;
    }
    UiBridge::Handlers handlers;
    handlers.onEvent = [actions](const QString &event, int index, const QVariant &) {
        // The index comes from the interface, so it is checked before use. An action without a
        // callback is allowed and does nothing here.
        if (event == QLatin1String("action") && index >= 0 && index < actions.size() && actions[index].onPressed)
            actions[index].onPressed();
    };
    const int id = UiBridge::registerRequest(std::move(handlers));
    QVariantMap extra;
    if (!contentComponent.isEmpty())
        extra.insert(QStringLiteral("contentWidget"), contentComponent);
    UiBridge::instance()->showAlertDialog(id, maps, content, title, extra);
    return id;
}

int DialogHelper::showCustomDialog(const QString &component, const QVariantMap &properties) {
    // A colon marks a complete URL, such as one starting with qrc:, which is passed on as it is.
    // Other text is looked up as a component name, and if the lookup finds nothing the name itself
    // goes on.
    const QString url = component.contains(QLatin1Char(':')) ? component : QmlComponent::find(component);
    return openCustomDialog(url.isEmpty() ? component : url, properties);
}

int DialogHelper::openCustomDialog(const QString &component, const QVariantMap &properties) {
    // The handlers are empty, so events of a custom dialog call nothing here; the returned id is
    // the caller's only hold on it.
    const int id = UiBridge::registerRequest({});
    UiBridge::instance()->showCustomDialog(id, component, properties);
    return id;
}

int DialogHelper::showBottomDialog(const QJSValue &options) {
    const QString tag = options.property(QStringLiteral("tag")).toString();
    const QJSValue again = options.property(QStringLiteral("allowOpenAgain"));
    // Only a real boolean counts. A missing value or a number such as 0 leaves reopening allowed.
    const bool allowOpenAgain = again.isBool() ? again.toBool() : true;
    if (!acquireTag(tag, allowOpenAgain))
        return 0;
    UiBridge::Handlers handlers;
    // Unlike the typed form, this handler only gives the tag back; button events and a dismiss
    // callback are not forwarded from here.
    handlers.onClosed = [tag, allowOpenAgain](const QVariant &) { releaseTag(tag, allowOpenAgain); };
    const int id = UiBridge::registerRequest(std::move(handlers));
    // Wraps the script object itself and does not convert it, so functions among the options
    // remain callable on the other side.
    UiBridge::instance()->showBottomDialog(id, QVariant::fromValue(options));
    return id;
}

int DialogHelper::showBottomDialogWithEditText(const QJSValue &confirm, const QString &confirmLabel,
                                               const QJSValue &options) {
    UiBridge::Handlers handlers;
    handlers.onEvent = [confirm](const QString &event, int, const QVariant &value) {
        if (event == QLatin1String("confirm"))
            callJs(confirm, {QJSValue(value.toString())});
    };
    const int id = UiBridge::registerRequest(std::move(handlers));
    // Options left out by the script arrive as undefined, which is no object, and become an empty
    // map.
    QVariantMap map = options.isObject() ? options.toVariant().toMap() : QVariantMap();
    // Inserted last, so the argument wins over a confirmLabel already among the options.
    map.insert(QStringLiteral("confirmLabel"), confirmLabel);
    UiBridge::instance()->showEditTextDialog(id, map);
    return id;
}

int DialogHelper::showAlertDialog(const QJSValue &actions, const QString &content, const QString &title,
                                  const QJSValue &options) {
    QVariantList maps;
    QList<QJSValue> callbacks;
    // A value without a length, such as undefined, counts as 0 and gives a dialog without actions.
    const int count = actions.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i) {
        const QJSValue a = actions.property(quint32(i));
        QVariantMap m{{QStringLiteral("text"), a.property(QStringLiteral("text")).toString()},
                      {QStringLiteral("isHighlight"), a.property(QStringLiteral("isHighlight")).toBool()}};
        const QJSValue color = a.property(QStringLiteral("color"));
        // An absent or null colour is left out, which matches the unset optional of the typed
        // form.
        if (!color.isUndefined() && !color.isNull())
            m.insert(QStringLiteral("color"), color.toVariant());
        maps << m;
        // Added even when the action has no onPressed, so that both lists stay in step: index 1 is
        // the second button whether or not the first has a callback. callJs then skips the
        // undefined entry.
        callbacks << a.property(QStringLiteral("onPressed"));
    }
    UiBridge::Handlers handlers;
    handlers.onEvent = [callbacks](const QString &event, int index, const QVariant &) {
        if (event == QLatin1String("action") && index >= 0 && index < callbacks.size())
            callJs(callbacks[index]);
    };
    const int id = UiBridge::registerRequest(std::move(handlers));
    UiBridge::instance()->showAlertDialog(id, maps, content, title, QVariant::fromValue(options));
    return id;
}

int DialogHelper::showColorPicker(const QJSValue &color, const QJSValue &onChanged) {
    UiBridge::Handlers handlers;
    // The handler can outlive this object, so it holds a pointer that turns null on deletion and
    // not a bare this.
    QPointer<DialogHelper> self(this);
    handlers.onEvent = [onChanged, self](const QString &event, int, const QVariant &value) {
        if (event != QLatin1String("color") || !onChanged.isCallable())
            return;
        const QColor color = value.value<QColor>();
        QJSEngine *engine = self ? qjsEngine(self.data()) : nullptr;
        // With an engine the script receives a colour value. Without one it gets the text form
        // with alpha first, so opaque red arrives as "#ffff0000".
        callJs(onChanged, {engine ? engine->toScriptValue(color) : QJSValue(color.name(QColor::HexArgb))});
    };
    const int id = UiBridge::registerRequest(std::move(handlers));
    // No starting colour is passed on as an invalid QColor, the same value the typed function
    // below sends for an empty optional.
    const QColor initial = color.isUndefined() || color.isNull() ? QColor() : color.toVariant().value<QColor>();
    UiBridge::instance()->showColorPicker(id, initial);
    return id;
}

// The form for C++ callers: it needs no script engine, hands over the QColor directly and returns
// no id. onChanged runs for every "color" event, so it must cope with several calls from one
// picker.
void showColorPicker(std::optional<QColor> initial, std::function<void(const QColor &)> onChanged) {
    UiBridge::Handlers handlers;
    handlers.onEvent = [onChanged](const QString &event, int, const QVariant &value) {
        if (event == QLatin1String("color") && onChanged)
            onChanged(value.value<QColor>());
    };
    const int id = UiBridge::registerRequest(std::move(handlers));
    UiBridge::instance()->showColorPicker(id, initial.value_or(QColor()));
}
