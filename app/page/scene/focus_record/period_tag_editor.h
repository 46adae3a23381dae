#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>

class FocusRecordViewState;

// The period-tag editor of one record sheet: the tags, the one being edited,
// the slider's drag state and the overlap warning. The tags are stored all
// at once by save(); leaving the editor otherwise discards the changes.
class PeriodTagEditorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the focus-record sheet")
    Q_PROPERTY(QVariantList tags READ tags NOTIFY tagsChanged)
    Q_PROPERTY(QVariantList placements READ placements NOTIFY tagsChanged)
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
    Q_PROPERTY(QVariantMap currentTag READ currentTag NOTIFY tagsChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
    Q_PROPERTY(bool warning READ warning NOTIFY warningChanged)
    Q_PROPERTY(double spanStart READ spanStart CONSTANT)
    Q_PROPERTY(double spanEnd READ spanEnd CONSTANT)
    Q_PROPERTY(QVariantList barBlocks READ barBlocks CONSTANT)
public:
    using Json = nlohmann::ordered_json;

    explicit PeriodTagEditorState(FocusRecordViewState *sheet, QObject *parent = nullptr);

    const Json &tagList() const { return _tags; }
    // Each tag as a map with its texts: name, note, color, start, end,
    // minutesText ("共 N 分钟"), startText, endText ("G:i").
    QVariantList tags() const;
    QVariantList placements() const;
    int current() const { return _current; }
    QVariantMap currentTag() const;
    bool dragging() const { return _dragging; }
    bool warning() const { return _warning; }
    double spanStart() const { return double(_t0); }
    double spanEnd() const { return double(_tN); }
    QVariantList barBlocks() const;

    Q_INVOKABLE void add();
    Q_INVOKABLE void select(int index);
    // The slider: grab, every move (epoch milliseconds), release.
    Q_INVOKABLE void beginDrag();
    Q_INVOKABLE void moveCurrent(double start, double end);
    Q_INVOKABLE void endDrag();
    // The rows of the current tag.
    Q_INVOKABLE void editName();
    // False (a toast) for an empty name.
    bool setName(const QString &name);
    Q_INVOKABLE void editNote();
    void setNote(const QString &note);
    Q_INVOKABLE void editColor();
    void setColor(const QColor &color);
    Q_INVOKABLE void deleteCurrent();
    Q_INVOKABLE void checkHasWarning();
    // Stores the tags and closes the editor and the sheet.
    Q_INVOKABLE void save();

    void setRequestId(int id) { _requestId = id; }

Q_SIGNALS:
    void tagsChanged();
    void currentChanged();
    void draggingChanged();
    void warningChanged();

private:
    void setText(const char *key, const QString &text);

    QPointer<FocusRecordViewState> _sheet;
    Json _recordData;
    Json _tags;
    qint64 _t0 = 0;
    qint64 _tN = 0;
    QColor _color;
    int _current = 0;
    bool _dragging = false;
    bool _warning = false;
    int _requestId = 0;
};
