#pragma once

#include <QString>
#include <QUuid>

// The program's name-based UUIDs: version 5 in the one namespace
// "8b7a4f6f-5835-4ce6-9eed-bf54881e820a"; random ones are version 4.
class UuidHelper {
public:
    static QUuid appNamespace();
    // Lower-case text without braces.
    static QString v5(const QString &name);
    static QString v4();
};
