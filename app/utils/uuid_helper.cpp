/*
 * Makes UUID text without braces, either derived from a name, so repeatable, or random on each
 * call.
 */
#include "uuid_helper.h"

QUuid UuidHelper::appNamespace() { return QUuid(QStringLiteral("8b7a4f6f-5835-4ce6-9eed-bf54881e820a")); }

QString UuidHelper::v5(const QString &name) {
    return QUuid::createUuidV5(appNamespace(), name).toString(QUuid::WithoutBraces);
}

QString UuidHelper::v4() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
