#include "focus_page_helper.h"

#include <QFileInfo>
#include <QRegularExpression>

bool FocusPageHelper::hasComponent(const QString &name) {
    static const QRegularExpression valid(QStringLiteral("^[A-Z][A-Za-z0-9]*$"));
    return valid.match(name).hasMatch() &&
           QFileInfo::exists(QStringLiteral(":/qt/qml/Tarvo/") + name + QStringLiteral(".qml"));
}
