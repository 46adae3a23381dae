/*
 * Turns the optional fields of a settings item into row behaviour: one rule is derived from the
 * item, and both the tap and the question whether a tap is useful follow it. Until an item is set,
 * taps and toggles do nothing. A switch takes its value from the settings store when the store has
 * the item's key and from the row's own text otherwise. Results leave as signals on the item, for
 * pictures and colours once a picker has answered.
 */
#include "setting_row_state.h"

#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

#include "global.h"
#include "localization/better_localization.h"
#include "utils/dialog_helper.h"
#include "utils/file_picker.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

namespace {
Settings *store() { return Global::instance()->settings(); }
} // namespace

SettingRowState::SettingRowState(QObject *parent) : QObject(parent) {
    // The lambda reads _item when the signal arrives, so this one connection stays right after
    // setItem swaps the item.
    _settingsConnection = connect(store(), &Settings::changed, this, [this](const QString &key) {
        if (_item && key == _item->preferenceName())
            Q_EMIT switchChanged();
    });
    // A reset names no key, so the switch is read again whatever the item's preferenceName is.
    connect(store()->map(), &ObservableMap::reset, this, &SettingRowState::switchChanged);
}

// The order matters: a "switch" row with a tap handler yields CallOnTap and does not flip on a row
// tap, and an "image" row with isFoldBottomWidget true folds instead of opening the picker.
SettingRowState::TapRule SettingRowState::tapRuleFor(const SettingItem *item) {
    if (!item || !item->isEnabled())
        return Disabled;
    if (item->hasTapHandler())
        return CallOnTap;
    if (item->hasGroups())
        return OpenGroups;
    if (item->foldsBottom())
        return ToggleFold;
    const QString type = item->contentType();
    if (type.isEmpty())
        return ToggleUntyped;
    if (type == QLatin1String("image"))
        return PickImage;
    if (type == QLatin1String("color"))
        return PickColor;
    if (type == QLatin1String("switch"))
        return ToggleSwitch;
    return NoAction;
}

void SettingRowState::setItem(SettingItem *item) {
    if (_item == item)
        return;
    _item = item;
    initFromItem();
    Q_EMIT itemChanged();
    Q_EMIT switchChanged();
    Q_EMIT expandedChanged();
}

void SettingRowState::initFromItem() {
    // Starts open only when isFoldBottomWidget is given and false; a row that leaves it out starts
    // folded.
    _expanded = _item && _item->unfoldsBottom();
    _hoverOpacity = 0;
    _switchValue = QStringLiteral("false");
    // Seeds the row's own value from data when the store has no entry. A bool true becomes "true",
    // while a number 1 becomes "1", which switchOn reads as off.
    if (_item && !storeHolds()) {
        const QVariant data = _item->data();
        if (data.typeId() == QMetaType::Bool)
            _switchValue = data.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (data.isValid() && !data.isNull())
            _switchValue = data.toString();
    }
}

bool SettingRowState::storeHolds() const {
    return _item && !_item->preferenceName().isEmpty() && store()->map()->contains(_item->preferenceName());
}

bool SettingRowState::switchOn() const {
    if (storeHolds())
        return store()->get(_item->preferenceName()) == QLatin1String("true");
    return _switchValue == QLatin1String("true");
}

int SettingRowState::arrowRotation() const {
    // A folding row starts at 90 and turns to -90 once tapped open; other rows keep 0 even while
    // their bottom area is open.
    if (_item && _item->foldsBottom())
        return _expanded ? -90 : 90;
    return 0;
}

bool SettingRowState::actionable() const {
    switch (tapRuleFor(_item)) {
    case CallOnTap:
    case OpenGroups:
    case PickImage:
    case PickColor:
    case ToggleSwitch: return true;
    case ToggleFold:
    // Without a bottom widget tap() still flips the fold state, but nothing visible changes, so
    // the row does not count as actionable.
    case ToggleUntyped: return _item && _item->hasBottomWidget();
    default: return false;
    }
}

int SettingRowState::tap() {
    const TapRule rule = tapRuleFor(_item);
    switch (rule) {
    case CallOnTap:
        Q_EMIT _item->tap();
        break;
    case OpenGroups: {
        QVariantList groups;
        for (SettingItemGroup *g : _item->groups())
            groups << QVariant::fromValue<QObject *>(g);
        UiBridge::instance()->push(QStringLiteral("/me/setting"),
                                   {{QStringLiteral("setting"), groups},
                                    {QStringLiteral("title"), _item->title()},
                                    {QStringLiteral("page"), _item->data()}});
        break;
    }
    case ToggleFold:
    case ToggleUntyped:
        _expanded = !_expanded;
        Q_EMIT expandedChanged();
        break;
    case PickImage:
        Q_EMIT pickImageRequested();
        pickImage();
        break;
    case PickColor: {
        const QVariant data = _item->data();
        std::optional<QColor> initial;
        // Data that gives no valid colour leaves `initial` unset, so the picker gets no starting
        // colour.
        if (data.canConvert<QColor>() && data.value<QColor>().isValid())
            initial = data.value<QColor>();
        // Holds the tapped item weakly: the answer goes to that item even if the row has since
        // been given another, and is dropped if the item is gone.
        QPointer<SettingItem> item = _item;
        showColorPicker(initial, [item](const QColor &color) {
            if (item)
                Q_EMIT item->changed(color);
        });
        break;
    }
    case ToggleSwitch:
        toggleSwitch(false);
        break;
    case Disabled:
    case NoAction:
        break;
    }
    return rule;
}

void SettingRowState::anotherTap() {
    if (_item && _item->isEnabled())
        Q_EMIT _item->anotherTap();
}

void SettingRowState::toggleSwitch(bool fromSwitch) {
    if (!_item || !_item->isEnabled())
        return;
    // Must be computed before _switchValue is written, because switchOn may read that very field.
    const bool next = !switchOn();
    const QString text = next ? QStringLiteral("true") : QStringLiteral("false");
    _switchValue = text;
    // Stored before the signals go out, so their handlers already read the new value. A key the
    // store lacks is not created here; the new value then lives in _switchValue and in the changed
    // signal.
    if (storeHolds())
        store()->setValue(_item->preferenceName(), text);
    Q_EMIT switchChanged();
    Q_EMIT _item->changed(next);
    if (fromSwitch)
        Q_EMIT _item->tap();
}

void SettingRowState::imagePicked(const QVariant &file) {
    if (!_item)
        return;
    Q_EMIT _item->changed(file);
    Q_EMIT imageCacheCleared();
}

void SettingRowState::pickImage() {
    // The row is passed as a parameter, not captured: a coroutine keeps its parameters across
    // co_await, while the captures would die with the temporary lambda. The QPointer detects a row
    // destroyed while the picker was open.
    [](QPointer<SettingRowState> self) -> QCoro::Task<> {
        FilePicker::Request request;
        request.nameFilters = {i18n(QStringLiteral("图片")) + QStringLiteral(" (*.png *.jpg *.jpeg *.webp *.bmp *.gif)")};
        request.startFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        const QString path = co_await FilePicker::pick(std::move(request));
        if (!self)
            co_return;
        if (path.isEmpty())
            self->imagePickCancelled();
        else
            self->imagePicked(QUrl::fromLocalFile(path));
    }(this);
}

void SettingRowState::imagePickCancelled() {
    if (_item && _item->clearsOnCancelledPick())
        imagePicked(QVariant());
}

void SettingRowState::setHoverColorOpacity(qreal opacity) {
    if (!_item || !_item->isEnabled() || _item->widget())
        opacity = 0;
    // qFuzzyCompare is relative and unsuitable near 0, so both sides are shifted by 1: 0 against
    // 0.05 is compared as 1 against 1.05.
    if (qFuzzyCompare(_hoverOpacity + 1, opacity + 1))
        return;
    _hoverOpacity = opacity;
    Q_EMIT hoverOpacityChanged();
}
