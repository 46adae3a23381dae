#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "page/schedule/store/box_data.h"

// The state of one box item card: what the card draws for the item it is
// handed (every build decodes the item afresh), the edits its controls make
// (done state, steps, star, sticky mark, postponing), the press, long-press
// and drag bookkeeping, and the swipe actions of the list entry around it.
// BoxItemWidget.qml only lays out what this object says.
//
// `kind` picks the content: "todo", "countdown", "scene", "focusMode",
// "focusRecord", "plain" (scene app data and unknown kinds: the kind's
// name), "error" (the error content "数据加载失败"), or "hidden" (a hidden
// repeat copy, or a kind the list entry does not show: no room, no
// reactions). `content` holds the kind's values; the keys are listed at
// each kind's build in the source.
class BoxItemCard : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // The item as its envelope map (BoxData::toJson): what lists and drops
    // hand around.
    Q_PROPERTY(QVariantMap boxData READ boxData WRITE setBoxData NOTIFY boxDataChanged)
    // Switches read by the contents: mini, showExtraData, ignoreOnlyDate,
    // showBorder, overrideFocusCardTint, overrideFocusCardFontIndex.
    Q_PROPERTY(QVariantMap options READ options WRITE setOptions NOTIFY inputsChanged)
    Q_PROPERTY(bool allowInteract READ allowInteract WRITE setAllowInteract NOTIFY inputsChanged)
    Q_PROPERTY(bool noPadding READ noPadding WRITE setNoPadding NOTIFY inputsChanged)
    Q_PROPERTY(bool showBorder READ showBorder WRITE setShowBorder NOTIFY inputsChanged)
    Q_PROPERTY(bool useUuidAsHeroTag READ useUuidAsHeroTag WRITE setUseUuidAsHeroTag NOTIFY inputsChanged)
    // The card's owner handles taps itself (tapRequested instead of the sheet).
    Q_PROPERTY(bool customTap READ customTap WRITE setCustomTap NOTIFY inputsChanged)
    // Kind names the list entry shows; empty shows every kind.
    Q_PROPERTY(QStringList shownKinds READ shownKinds WRITE setShownKinds NOTIFY inputsChanged)
    // Where menus open (the card's frame).
    Q_PROPERTY(QQuickItem *anchor READ anchor WRITE setAnchor NOTIFY inputsChanged)

    // False until the card has built its item once (the views make their
    // content only then, not first for the error content the card holds
    // before).
    Q_PROPERTY(bool isBuilt READ isBuilt NOTIFY built)
    Q_PROPERTY(QString kind READ kind NOTIFY built)
    Q_PROPERTY(QString uuid READ uuid NOTIFY built)
    Q_PROPERTY(QString typeName READ typeName NOTIFY built)
    // The item's colour, the accent colour when it has none.
    Q_PROPERTY(QColor itemColor READ itemColor NOTIFY built)
    Q_PROPERTY(bool hasItemColor READ hasItemColor NOTIFY built)
    Q_PROPERTY(bool useBorder READ useBorder NOTIFY built)
    // The 1-pixel frame border is drawn.
    Q_PROPERTY(bool borderVisible READ borderVisible NOTIFY built)
    // Notified just before `built`, so that the frame has its final size
    // when the content for the new build is made.
    Q_PROPERTY(qreal paddingVertical READ paddingVertical NOTIFY paddingChanged)
    Q_PROPERTY(qreal paddingHorizontal READ paddingHorizontal NOTIFY paddingChanged)
    Q_PROPERTY(bool statusBarVisible READ statusBarVisible NOTIFY built)
    Q_PROPERTY(bool statusStar READ statusStar NOTIFY built)
    Q_PROPERTY(bool statusSticky READ statusSticky NOTIFY built)
    Q_PROPERTY(bool statusRepeatCopy READ statusRepeatCopy NOTIFY built)
    Q_PROPERTY(QVariantMap content READ content NOTIFY built)

    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged)
    // What a drag carries: the plain text other programs get, and the
    // envelope map drop targets in the app read (BoxItemDrop).
    Q_PROPERTY(QString dragText READ dragText NOTIFY built)
    Q_PROPERTY(QVariantMap dragLocalData READ boxData NOTIFY built)

    // Swipe actions of the list entry: the start side ticks a todo, the end
    // side deletes (not todos and focus modes).
    Q_PROPERTY(bool hasSwipeStart READ hasSwipeStart NOTIFY built)
    Q_PROPERTY(bool hasSwipeEnd READ hasSwipeEnd NOTIFY built)
    Q_PROPERTY(QString swipeStartTitle READ swipeStartTitle NOTIFY built)
    Q_PROPERTY(bool swipeStartDone READ swipeStartDone NOTIFY built)

public:
    static constexpr qint64 kLongPressMs = 800;
    static constexpr qint64 kSwipeDelayMs = 400;

    explicit BoxItemCard(QObject *parent = nullptr);

    void classBegin() override { _deferred = true; }
    void componentComplete() override;

    // C++ callers hand the item itself.
    void setItem(const BoxData &item);
    // The item as last built (edits of the card included); none when the
    // envelope could not be read.
    const std::optional<BoxData> &item() const { return _item; }

    QVariantMap boxData() const { return _boxData; }
    void setBoxData(const QVariantMap &map);
    QVariantMap options() const { return _options; }
    void setOptions(const QVariantMap &options);
    bool allowInteract() const { return _allowInteract; }
    void setAllowInteract(bool on);
    bool noPadding() const { return _noPadding; }
    void setNoPadding(bool on);
    bool showBorder() const { return _showBorder; }
    void setShowBorder(bool on);
    bool useUuidAsHeroTag() const { return _useUuidAsHeroTag; }
    void setUseUuidAsHeroTag(bool on);
    bool customTap() const { return _customTap; }
    void setCustomTap(bool on);
    QStringList shownKinds() const { return _shownKinds; }
    void setShownKinds(const QStringList &kinds);
    QQuickItem *anchor() const { return _anchor; }
    void setAnchor(QQuickItem *anchor);

    bool isBuilt() const { return _isBuilt; }
    QString kind() const { return _kind; }
    QString uuid() const { return _item ? _item->uuid : QString(); }
    QString typeName() const { return _item ? _item->type : QString(); }
    QColor itemColor() const;
    bool hasItemColor() const { return _itemColor.has_value(); }
    bool useBorder() const { return _useBorder; }
    bool borderVisible() const { return _showBorder && _useBorder && _kind != QLatin1String("hidden"); }
    qreal paddingVertical() const;
    qreal paddingHorizontal() const;
    bool statusBarVisible() const;
    bool statusStar() const;
    bool statusSticky() const;
    bool statusRepeatCopy() const;
    QVariantMap content() const { return _content; }
    bool isDragging() const { return _isDragging; }
    QString dragText() const;

    bool hasSwipeStart() const;
    bool hasSwipeEnd() const;
    QString swipeStartTitle() const;
    bool swipeStartDone() const;

    // ---- Press, menu and drag ----
    // A pointer went down on the card; `buttons` are the pressed buttons of
    // a mouse (Qt::MouseButtons), 0 for touch and pen.
    Q_INVOKABLE void pointerDown(int buttons, bool isMouse = true);
    Q_INVOKABLE void pointerUp();
    // A primary tap (click, touch, Enter): the owner's tap, else the item's
    // first operation.
    Q_INVOKABLE void tap();
    // The click that ends a press: a tap, unless this press already opened
    // the item's menu by its long press (the release only ends that press).
    Q_INVOKABLE void releaseTap();
    // A secondary tap (right click, the context-menu key, Shift+F10): the
    // item's menu at the card.
    Q_INVOKABLE void secondaryTap();
    // The item's menu anchored at `anchor` (a row's "more" button), as the
    // secondary tap opens it at the card.
    Q_INVOKABLE void openMenuAt(QQuickItem *anchor);
    // The status bar's tap: the item's property editor.
    Q_INVOKABLE void statusBarTap();
    // The drag session's dragging flag changed (and once when it starts).
    Q_INVOKABLE void updateDraggingState(bool dragging);
    // The error content's tap: offers to delete the item.
    Q_INVOKABLE void errorTap();

    // ---- Edits of the contents (work whatever allowInteract says) ----
    Q_INVOKABLE void toggleTodo();
    Q_INVOKABLE void toggleStep(int index);
    Q_INVOKABLE void toggleStar();
    Q_INVOKABLE void toggleSticky();
    // Asks "顺延至今天" and, on "顺延", makes the todo due today.
    Q_INVOKABLE void postpone();

    // ---- Swipe actions of the list entry ----
    // The start action was triggered (the row plays its removal): 400 ms
    // later the todo's status flips and is stored, even when the card has
    // gone meanwhile.
    Q_INVOKABLE void swipeStart();
    // The end action: deletes (asking first when the kind asks) with the
    // 400 ms delay; swipeFinished tells the row whether to play its removal.
    Q_INVOKABLE void swipeEnd();

    // What a row does when released at `offset` (negative: swiped towards
    // the start) in a row `width` wide whose action is `actionWidth` wide:
    // "trigger" past 75 % of the width, "open" past half the action,
    // else "close". No action on that side: "close".
    Q_INVOKABLE static QString swipeSettle(qreal offset, qreal width, qreal actionWidth, bool hasAction);

Q_SIGNALS:
    void boxDataChanged();
    void inputsChanged();
    void built();
    void paddingChanged();
    void isDraggingChanged();
    void tapRequested();
    void swipeFinished(bool removed);

private:
    void rebuild();
    void build();
    void showInfoAt(bool preferOpenBlockDirectly, bool showEditOnly, QQuickItem *anchor);
    // Announces a finished build: the padding first, then `built`.
    void finishBuild();
    void buildTodo(const BoxData &item);
    void buildCountdown(const BoxData &item);
    void buildScene(const BoxData &item);
    void buildFocusMode(const BoxData &item);
    void buildFocusRecord(const BoxData &item);
    void readThemeName(const QString &themeId, quint64 buildSerial);
    void openMenu();
    void showInfo(bool preferOpenBlockDirectly, bool showEditOnly);
    void store();

    bool _deferred = false;
    bool _isBuilt = false;
    QVariantMap _boxData;
    std::optional<BoxData> _item;
    QVariantMap _options;
    bool _allowInteract = true;
    bool _noPadding = false;
    bool _showBorder = false;
    bool _useUuidAsHeroTag = true;
    bool _customTap = false;
    QStringList _shownKinds;
    QPointer<QQuickItem> _anchor;

    QString _kind = QStringLiteral("error");
    QVariantMap _content;
    std::optional<QColor> _itemColor;
    // Only ever cleared for the life of the card.
    bool _useBorder = true;
    bool _showStatusBar = true;
    bool _todoPadding = false;
    quint64 _buildSerial = 0;

    bool _isDragging = false;
    bool _isPointerDown = false;
    qint64 _pointerDownTime = 0;
    quint64 _pressSerial = 0;
    // The press whose long press opened the menu (its release is no tap).
    quint64 _longPressSerial = ~quint64(0);
    bool _wasDragging = false;
    bool _menuOpenedByDrag = false;
};
