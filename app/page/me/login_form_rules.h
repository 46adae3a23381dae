#pragma once

#include <QString>

// The text checks that the sign-in page and the account dialogs apply before
// they send a request. Each answers for the whole text.
class LoginFormRules {
public:
    // 9 to 16 characters of: any number of leading "+", an optional "(",
    // one to four digits, an optional ")", then digits, white space, "-",
    // "." and "/".
    static bool isPhoneNumber(const QString &text);
    // The SMS sign-in takes mainland numbers only: a phone number of exactly
    // 11 characters.
    static bool isSmsPhoneNumber(const QString &text);
    // local@domain: the local part is dot-joined runs without < > ( ) [ ]
    // backslash . , ; : white space @ and ", or any quoted text; the domain is a
    // bracketed IPv4 address or labels of letters, digits and "-", each
    // followed by ".", ending in at least two letters.
    static bool isEmail(const QString &text);

    // The Chinese message for a new password that breaks a rule ("" when it
    // passes): not empty, 6 to 64 characters as typed.
    static QString newPasswordProblem(const QString &password);
    // The same for the two fields of the reset dialog; a difference between
    // them is reported before any length rule.
    static QString newPasswordPairProblem(const QString &password, const QString &confirmation);

    static constexpr int minPasswordLength = 6;
    static constexpr int maxPasswordLength = 64;
};
