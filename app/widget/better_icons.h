#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The app's named icons: glyphs of the Material icon font (font family
// "MaterialIcons"). QML: `BetterIcons.add` with MaterialIcon { glyph: ... }.
class BetterIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString add READ add CONSTANT)
    Q_PROPERTY(QString archive READ archive CONSTANT)
    Q_PROPERTY(QString archiveUndo READ archiveUndo CONSTANT)
    Q_PROPERTY(QString calendar READ calendar CONSTANT)
    Q_PROPERTY(QString deleteIcon READ deleteIcon CONSTANT)
    Q_PROPERTY(QString edit READ edit CONSTANT)
    Q_PROPERTY(QString more READ more CONSTANT)
    Q_PROPERTY(QString move READ move CONSTANT)
    Q_PROPERTY(QString notification READ notification CONSTANT)
    Q_PROPERTY(QString repeat READ repeat CONSTANT)
    Q_PROPERTY(QString search READ search CONSTANT)
    Q_PROPERTY(QString star READ star CONSTANT)
    Q_PROPERTY(QString starFill READ starFill CONSTANT)
    Q_PROPERTY(QString time READ time CONSTANT)
public:
    using QObject::QObject;

    static QString glyph(char16_t codePoint) { return QString(QChar(codePoint)); }

    static QString add() { return glyph(0xe145); }
    static QString archive() { return glyph(0xe149); }
    static QString archiveUndo() { return glyph(0xe8b3); }
    static QString calendar() { return glyph(0xebcc); }
    // `delete` is a C++ keyword; QML reads BetterIcons.deleteIcon.
    static QString deleteIcon() { return glyph(0xe92e); }
    static QString edit() { return glyph(0xe3c9); }
    static QString more() { return glyph(0xe5d3); }
    static QString move() { return glyph(0xeb61); }
    static QString notification() { return glyph(0xe7f5); }
    static QString repeat() { return glyph(0xe040); }
    static QString search() { return glyph(0xe8b6); }
    static QString star() { return glyph(0xf06f); }
    static QString starFill() { return glyph(0xe838); }
    static QString time() { return glyph(0xe192); }

    // Every named icon, name -> glyph (for checks that the font has them).
    static QList<QPair<QString, QString>> all();
    // A glyph from a code point written "0x" + hex digits (the first two
    // characters are skipped, whatever they are); "" when not a number.
    Q_INVOKABLE static QString fromCodeText(const QString &text);
};
