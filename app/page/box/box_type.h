#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include "page/schedule/store/box_data.h"

// The description of one kind of box item, built afresh at every lookup
// (its name is translated at that moment) and owned by the caller.
struct BoxDataTypeInfo {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString iconName MEMBER iconName CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QString typeName READ typeName CONSTANT)
    Q_PROPERTY(bool confirmDelete MEMBER confirmDelete CONSTANT)
    Q_PROPERTY(QStringList properties MEMBER properties CONSTANT)
public:
    // Display name of the kind in the current language ("待办", "倒数日", ...).
    QString name;
    // The kind's glyph in the Material icon font (MaterialIcon { glyph }).
    QString icon;
    // The Material icon's name ("checklist", "today", ...).
    QString iconName;
    // The primary shade of the kind's Material colour swatch.
    QColor color;
    BoxDataType type = BoxDataType::unknown;
    // Deleting an item of this kind asks the user first.
    bool confirmDelete = false;
    // Property keys of the kind, in order ("star", "time", ...).
    QStringList properties;

    QString typeName() const { return boxDataTypeName(type); }
    bool operator==(const BoxDataTypeInfo &other) const = default;
};

// The row of the type table for a kind.
BoxDataTypeInfo getBoxDataInfo(BoxDataType type);
// The row for a kind name; any text that names no kind (the empty text
// included) gives the `unknown` row.
BoxDataTypeInfo getBoxDataInfo(const QString &typeName);
// The row for an item's `type`; an item of a kind this version does not
// know gives the `unknown` row.
BoxDataTypeInfo getBoxDataInfo(const BoxData &item);

// The kind an item's `type` names, `unknown` for any other text.
BoxDataType boxDataTypeOf(const QString &typeName);
// "BoxDataType." followed by the kind's name, for diagnostics.
QString boxDataTypeText(BoxDataType type);
