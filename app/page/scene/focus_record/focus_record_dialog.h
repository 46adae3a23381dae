#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>

#include "page/schedule/store/box_data.h"

// The sheet of one stored focus record: its name, total focus time, the
// timeline as a bar of segments and one row per entry, the period tags over
// it and the todos done during the focus. It shows the snapshot taken when
// it opened; every correction is stored and closes the sheet.
class FocusRecordViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by FocusRecordDialog")
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color CONSTANT)
    Q_PROPERTY(QString totalText READ totalText CONSTANT)
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
    Q_PROPERTY(QVariantList tags READ tags CONSTANT)
    Q_PROPERTY(QString startText READ startText CONSTANT)
    Q_PROPERTY(QString endText READ endText CONSTANT)
    Q_PROPERTY(bool hasModeLink READ hasModeLink CONSTANT)
    Q_PROPERTY(QVariantList doneTodos READ doneTodos CONSTANT)
public:
    using Json = nlohmann::ordered_json;

    explicit FocusRecordViewState(BoxData item, QObject *parent = nullptr);

    QString name() const { return _name; }
    QColor color() const { return _color; }
    int totalMinutes() const { return _totalMinutes; }
    QString totalText() const;
    // One map per process entry: type, label, icon, minutes (0 for the last
    // entry), title, lengthText ("" for the last), note, clock ("H:i:s"),
    // barColor, isFinish.
    QVariantList entries() const;
    // The strip's tags: name, color, left and width (fractions of the strip).
    QVariantList tags() const { return tagPlacements(_tags); }
    QString startText() const;
    QString endText() const;
    QString modeUuid() const;
    bool hasModeLink() const { return !modeUuid().isEmpty(); }
    // The done todos as item JSON maps.
    QVariantList doneTodos() const;

    const BoxData &item() const { return _item; }
    const Json &process() const { return _process; }
    qint64 spanStart() const;
    qint64 spanEnd() const;
    QVariantList tagPlacements(const Json &tags) const;
    // The bar blocks of the process (also drawn by the tag editor).
    Q_INVOKABLE QVariantList barBlocks() const { return entries(); }

    void setRequestId(int id) { _requestId = id; }
    int requestId() const { return _requestId; }
    // Closes the sheet.
    void close();

    // Opens the name dialog; renameTo stores the new name.
    Q_INVOKABLE void rename();
    void renameTo(const QString &name);
    // The period-tag editor over this sheet.
    Q_INVOKABLE void openPeriodTags();
    // The segment menu of entry `index`, anchored at `anchor` (window
    // coordinates of the entry's bar block).
    Q_INVOKABLE void openSegmentMenu(int index, const QRectF &anchor);
    // The list of all records of the record's focus mode (one mode found).
    Q_INVOKABLE void openModeRecords();

    // Segment edits; each stores the record and closes the sheet.
    void editLength(int index);
    // False (a toast, dialog stays) for a length outside 1..239.
    bool confirmLength(int index, const QString &text);
    void editNote(int index);
    void confirmNote(int index, const QString &text);
    void askDelete(int index);
    void deleteSegment(int index);
    // The record data with its tags replaced, stored; closes the sheet.
    void saveTags(Json recordData, const Json &tags);

    static QString typeLabel(const QString &type);

Q_SIGNALS:
    void nameChanged();

private:
    // Stores the working process into the item (and its end time when asked).
    void storeProcess(bool moveEnd);
    void store();

    BoxData _item;
    Json _inner;
    Json _process;
    Json _tags;
    QColor _color;
    QString _name;
    int _totalMinutes = 0;
    QList<BoxData> _doneTodos;
    int _requestId = 0;
};

// Static entry points of the focus-record sheet.
class FocusRecordDialog {
public:
    // Opens the sheet of the record `item` (type "focusRecord") and returns
    // at once; a record without process entries shows a toast instead.
    static void showFocusRecordDialog(const BoxData &item);
    // The list of every record of the focus mode `mode`.
    static void showFocusModeRecordsDialog(const BoxData &mode);
};
