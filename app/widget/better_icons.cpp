/*
 * Lists the named icons for checks and turns a written code point into text that the icon font can
 * draw.
 */
#include "better_icons.h"

#include <QList>
#include <QPair>

// Names follow the QML properties except "delete", whose property is deleteIcon.
QList<QPair<QString, QString>> BetterIcons::all() {
    return {{QStringLiteral("add"), add()},
            {QStringLiteral("archive"), archive()},
            {QStringLiteral("archiveUndo"), archiveUndo()},
            {QStringLiteral("calendar"), calendar()},
            {QStringLiteral("delete"), deleteIcon()},
            {QStringLiteral("edit"), edit()},
            {QStringLiteral("more"), more()},
            {QStringLiteral("move"), move()},
            {QStringLiteral("notification"), notification()},
            {QStringLiteral("repeat"), repeat()},
            {QStringLiteral("search"), search()},
            {QStringLiteral("star"), star()},
            {QStringLiteral("starFill"), starFill()},
            {QStringLiteral("time"), time()}};
}

QString BetterIcons::fromCodeText(const QString &text) {
    bool ok = false;
    const uint code = text.mid(2).toUInt(&ok, 16);
    // "0xe145" is read as e145 and gives U+E145. Zero and values beyond the last Unicode code
    // point, 10FFFF, give "".
    if (!ok || code == 0 || code > 0x10FFFF)
        return QString();
    const char32_t ucs4 = code;
    return QString::fromUcs4(&ucs4, 1);
}
