/*
 * Holds the text field's rules and its links to the clipboard and the reference chooser. Most of
 * it is stateless; chooseReferences alone needs the live object, through which it finds the QML
 * engine for its answer.
 */
#include "better_text_field_helper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPointer>
#include <QRegularExpression>

#include "better_text_span.h"

// Each entry works on the result of the one before, so order counts: "a1b2" becomes "1" with
// "length:3" then "digitsOnly", but "12" the other way round.
QString BetterTextFieldHelper::applyFormatters(const QString &text, const QStringList &formatters) {
    QString out = text;
    for (const QString &f : formatters) {
        if (f == QLatin1String("digitsOnly")) {
            QString digits;
            // Compared with ASCII 0-9, so digits of other scripts are dropped too.
            for (QChar c : out)
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                    digits += c;
            out = digits;
        } else if (f == QLatin1String("singleLine")) {
            out.remove(QLatin1Char('\n'));
            out.remove(QLatin1Char('\r'));
        } else if (f.startsWith(QLatin1String("allow:"))) {
            // Each UTF-16 unit is tested alone, so an expression that needs two characters in a
            // row keeps nothing. An invalid expression leaves the text as it is.
            const QRegularExpression re(f.mid(6));
            if (!re.isValid())
                continue;
            QString kept;
            for (QChar c : out)
                if (re.match(QString(c)).hasMatch())
                    kept += c;
            out = kept;
        } else if (f.startsWith(QLatin1String("deny:"))) {
            // Unlike "allow:", this runs over the whole text and can remove sequences.
            const QRegularExpression re(f.mid(5));
            if (re.isValid())
                out.remove(re);
        } else if (f.startsWith(QLatin1String("length:"))) {
            bool ok = false;
            const int n = f.mid(7).toInt(&ok);
            // A missing or negative number is ignored; 0 empties the text.
            if (ok && n >= 0)
                out = out.left(n);
        }
    }
    return out;
}

// Hints steer the input method and do not filter what arrives; applyFormatters does that. "text"
// and unknown names fall through to no hints.
int BetterTextFieldHelper::inputHints(const QString &keyboardType) {
    if (keyboardType == QLatin1String("number"))
        return Qt::ImhFormattedNumbersOnly;
    if (keyboardType == QLatin1String("email"))
        return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
    if (keyboardType == QLatin1String("phone"))
        return Qt::ImhDialableCharactersOnly;
    if (keyboardType == QLatin1String("url"))
        return Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase;
    if (keyboardType == QLatin1String("visiblePassword"))
        return Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhSensitiveData;
    if (keyboardType == QLatin1String("multiline"))
        return Qt::ImhMultiLine;
    return Qt::ImhNone;
}

QString BetterTextFieldHelper::abbreviateTodo(const QString &content) { return BetterTextSpan::abbreviateTodo(content); }

QString BetterTextFieldHelper::clipboardText() {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void BetterTextFieldHelper::copyText(const QString &text) {
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void BetterTextFieldHelper::chooseReferences(const QJSValue &done) {
    // The choice may come after this object is gone. The guarded pointer then reads null, no
    // engine is found and the callback is dropped.
    QPointer<BetterTextFieldHelper> self(this);
    BoxReferenceSource::instance()->choose([done, self](const QStringList &uuids) mutable {
        QJSEngine *engine = self ? qjsEngine(self.data()) : nullptr;
        if (!done.isCallable() || !engine)
            return;
        done.call({engine->toScriptValue(uuids)});
    });
}
