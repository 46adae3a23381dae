/*
 * Tests sign-in texts against patterns and length limits. The password checks return the message
 * to show, empty when the password passes.
 */
#include "login_form_rules.h"

#include <QRegularExpression>

namespace {
// hasMatch() accepts a match anywhere in the text, so each pattern has to bring its own ^ and $.
bool matchesWhole(const QRegularExpression &pattern, const QString &text) {
    return pattern.match(text).hasMatch();
}
// Characters as the user typed them (an emoji is one, not two UTF-16 units).
qsizetype characterCount(const QString &text) { return text.toUcs4().size(); }
} // namespace

bool LoginFormRules::isPhoneNumber(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral(R"(^[+]*[(]{0,1}[0-9]{1,4}[)]{0,1}[-\s\./0-9]*$)"));
    // The pattern sets no overall length: "1" matches it and is turned away only by the size test.
    return text.size() >= 9 && text.size() <= 16 && matchesWhole(pattern, text);
}

bool LoginFormRules::isSmsPhoneNumber(const QString &text) { return text.size() == 11 && isPhoneNumber(text); }

bool LoginFormRules::isEmail(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(([^<>()[\]\\.,;:\s@"]+(\.[^<>()[\]\\.,;:\s@"]+)*)|(".+"))@)"
        R"(((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)"));
    return matchesWhole(pattern, text);
}

QString LoginFormRules::newPasswordProblem(const QString &password) {
    if (password.isEmpty())
        return QStringLiteral("密码不能为空");
    // Five emoji are ten UTF-16 units but count as 5 here, so they are too short.
    if (characterCount(password) < minPasswordLength)
        return QStringLiteral("密码长度不能小于6位");
    if (characterCount(password) > maxPasswordLength)
        return QStringLiteral("密码长度不能大于64位");
    return {};
}

QString LoginFormRules::newPasswordPairProblem(const QString &password, const QString &confirmation) {
    // Two empty fields are equal, so they pass this test and get the empty-password message below.
    if (password != confirmation)
        return QStringLiteral("两次输入的密码不一致");
    return newPasswordProblem(password);
}
