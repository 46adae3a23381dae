#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The assistant panel of the focus screen. No assistant is connected: asking
// only tells the user that the feature is still being built and clears the
// input. The conversation stays empty.
class ChatPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    Q_PROPERTY(QVariantList messageViews READ messageViews CONSTANT)
    // Whether the intro layout is shown (the setting
    // hasFocusAssistantIntroCardDisplayed is not "true").
    Q_PROPERTY(bool showIntro READ showIntro CONSTANT)
public:
    explicit ChatPageState(QObject *parent = nullptr);

    QString inputText() const { return _inputText; }
    void setInputText(const QString &text);
    QVariantList messageViews() const { return {}; }
    bool showIntro() const { return _showIntro; }

    // The send button: the toast "仍在开发中...敬请期待", then an empty input.
    Q_INVOKABLE void send();

Q_SIGNALS:
    void inputTextChanged();

private:
    QString _inputText;
    bool _showIntro = true;
};
