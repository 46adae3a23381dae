// The text checks of the sign-in page and the account dialogs, as tables:
// the phone-number form (9 to 16 characters), the SMS sign-in's 11-digit
// rule, the e-mail form and the new-password rules.
#include <QTest>

#include "page/me/login_form_rules.h"

// Checks the text rules of LoginFormRules row by row, without a server, a page or shared state. A
// slot ending in _data fills a table, and Qt Test then runs the slot of the same name once for
// each row, where QFETCH reads the columns back by name and type. Renaming a slot or a column
// therefore has to be done in both halves. Rows do not depend on each other, and expected problems
// are compared as the untranslated source text.
class TestLoginFormRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void phoneNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("sms");
        QTest::newRow("11 digits") << "13800000000" << true << true;
        QTest::newRow("8 digits") << "12345678" << false << false;
        QTest::newRow("9 digits") << "123456789" << true << false;
        QTest::newRow("10 digits") << "1380000000" << true << false;
        QTest::newRow("12 digits") << "138000000001" << true << false;
        QTest::newRow("16 digits") << "1234567890123456" << true << false;
        QTest::newRow("17 digits") << "12345678901234567" << false << false;
        QTest::newRow("plus and brackets") << "+(86)138000000" << true << false;
        QTest::newRow("several pluses") << "++86 138-0000" << true << false;
        QTest::newRow("separators") << "138.0000/0000" << true << false;
        // Ten digits and a space make 11 characters, and the SMS rule accepts them: it does not
        // insist on 11 digits.
        QTest::newRow("11 with a space") << "138 0000000" << true << true;
        QTest::newRow("five leading digits") << "12345 6789" << true << false;
        // Twelve characters are within 9 to 16, so the row fails on its form and not on its
        // length.
        QTest::newRow("a second bracket pair") << "(12)(34)5678" << false << false;
        QTest::newRow("letters") << "13800abc000" << false << false;
        // Exactly 11 characters and still refused by both checks, so the SMS rule is more than a
        // length test.
        QTest::newRow("plus inside") << "138+0000000" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void phoneNumber() {
        QFETCH(QString, text);
        QFETCH(bool, phone);
        QFETCH(bool, sms);
        QCOMPARE(LoginFormRules::isPhoneNumber(text), phone);
        QCOMPARE(LoginFormRules::isSmsPhoneNumber(text), sms);
    }

    void email_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("email");
        QTest::newRow("plain") << "user@tarvo.example" << true;
        QTest::newRow("dots in local part") << "first.last@mail.example.com" << true;
        QTest::newRow("plus tag") << "a+tag@b.cd" << true;
        QTest::newRow("quoted local part") << "\"a b\"@example.org" << true;
        QTest::newRow("IPv4 domain") << "a@[192.168.0.1]" << true;
        QTest::newRow("hyphen label") << "a@my-host.example" << true;
        QTest::newRow("single-label domain") << "user@localhost" << false;
        QTest::newRow("one-letter top label") << "a@b.c" << false;
        QTest::newRow("digits in top label") << "a@b.c1" << false;
        QTest::newRow("double dot") << "a..b@c.de" << false;
        QTest::newRow("leading dot") << ".a@c.de" << false;
        QTest::newRow("space") << "a b@c.de" << false;
        QTest::newRow("two ats") << "a@b@c.de" << false;
        QTest::newRow("no local part") << "@c.de" << false;
        QTest::newRow("bracket in local part") << "a(b)@c.de" << false;
        QTest::newRow("IPv4 without brackets stays a label list") << "a@1.2.3.4" << false;
        QTest::newRow("IPv4 group too long") << "a@[1234.1.1.1]" << false;
        QTest::newRow("phone number") << "13800000000" << false;
    }
    void email() {
        QFETCH(QString, text);
        QFETCH(bool, email);
        QCOMPARE(LoginFormRules::isEmail(text), email);
    }

    void newPassword_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("problem");
        // Built by count so that the rows sit on both sides of each limit: 5 and 6 for the
        // minimum, 64 and 65 for the maximum.
        const QString five(5, QLatin1Char('a')), six(6, QLatin1Char('a')), max(64, QLatin1Char('a')),
            over(65, QLatin1Char('a'));
        // Both texts have three characters and would also be too short, so the expected message
        // shows that the comparison comes first.
        QTest::newRow("differ before any length rule") << "abc" << "abd" << "两次输入的密码不一致";
        QTest::newRow("both empty") << "" << "" << "密码不能为空";
        QTest::newRow("five") << five << five << "密码长度不能小于6位";
        QTest::newRow("six") << six << six << "";
        QTest::newRow("sixty-four") << max << max << "";
        QTest::newRow("sixty-five") << over << over << "密码长度不能大于64位";
        // Characters as typed: six emoji are six characters, not twelve units.
        const QString emoji = QString::fromUtf8("😀😀😀😀😀😀");
        QTest::newRow("six emoji") << emoji << emoji << "";
        // Six spaces pass as six characters, so the password is neither trimmed nor treated as
        // empty.
        QTest::newRow("spaces count") << "      " << "      " << "";
    }
    void newPassword() {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, problem);
        QCOMPARE(LoginFormRules::newPasswordPairProblem(password, confirmation), problem);
        // The single-password check cannot know of a mismatch, so it is compared only where both
        // texts are equal; there the two functions must give the same answer.
        if (password == confirmation)
            QCOMPARE(LoginFormRules::newPasswordProblem(password), problem);
    }
};

// A core application without a GUI is enough, because only text functions run.
QTEST_GUILESS_MAIN(TestLoginFormRules)
#include "tst_login_form_rules.moc"
