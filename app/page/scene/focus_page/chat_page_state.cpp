/*
 * Backs a chat input that has nothing to answer it: sending shows a toast and then empties the
 * text through the setter, which signals on a real change. The intro setting is read once, at
 * construction.
 */
#include "chat_page_state.h"

#include "global.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

ChatPageState::ChatPageState(QObject *parent)
    : QObject(parent),
      _showIntro(Global::instance()->settings()->get(QStringLiteral("hasFocusAssistantIntroCardDisplayed")) !=
                 QLatin1String("true")) {}

void ChatPageState::setInputText(const QString &text) {
    if (_inputText == text)
        return;
    _inputText = text;
    Q_EMIT inputTextChanged();
}

void ChatPageState::send() {
    // Shown as written in every language.
    UiBridge::instance()->toast(QStringLiteral("仍在开发中...敬请期待"), 2000);
    setInputText(QString());
}
