#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/box/todo_dialog/date_time_extractor.h"
#include "page/schedule/store/box_data.h"
#include "utils/dialog_helper.h"

class TodoEditorState;

// The todo editor: the one sheet in which a todo is written. Static
// operations only.
class TodoDialog {
public:
    // The sheet's tag: one todo editor at a time.
    static inline const QString kTag = QStringLiteral("addTodoDialog");

    // Opens the editor for `boxDataOrNull`, or for a new todo with the due
    // date, start and quadrant given. Returns the editor (its `finished`
    // signal carries the saved todos); a second request while an editor is
    // open opens no sheet, and its editor runs its close handling at once.
    static QPointer<TodoEditorState> showAddOrEditTodoDialog(std::optional<BoxData> boxDataOrNull = std::nullopt,
                                                             std::optional<QDateTime> dateTime = std::nullopt,
                                                             std::optional<QDateTime> startDateTime = std::nullopt,
                                                             std::optional<int> fourQuadrant = std::nullopt);
};

// One open todo editor: the working item, its decoded data and metadata,
// and the save machine. Every control writes into the maps at once; the
// item's texts are written at saving. Nothing is saved by a button: Enter
// in the text field, or closing the sheet with a text that is not blank,
// runs the save step 300 ms later (TodoSaveService), which stores the todo
// only when something changed since the editor opened.
class TodoEditorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TodoDialog")
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(bool star READ star NOTIFY changed)
    // {content, done} per step, in order.
    Q_PROPERTY(QVariantList steps READ steps NOTIFY stepsChanged)
    Q_PROPERTY(bool stepsShown READ stepsShown NOTIFY stepsChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(bool noteShown READ noteShown NOTIFY noteChanged)
    Q_PROPERTY(int quadrant READ quadrant NOTIFY changed)
    Q_PROPERTY(QVariantList quadrants READ quadrants CONSTANT)
    Q_PROPERTY(QString dueText READ dueText NOTIFY changed)
    Q_PROPERTY(bool dueSet READ dueSet NOTIFY changed)
    Q_PROPERTY(QString reminderText READ reminderText NOTIFY changed)
    Q_PROPERTY(bool reminderSet READ reminderSet NOTIFY changed)
    Q_PROPERTY(bool showRepeatChip READ showRepeatChip NOTIFY changed)
    Q_PROPERTY(bool repeatSet READ repeatSet NOTIFY changed)
    Q_PROPERTY(bool showPlanButton READ showPlanButton NOTIFY changed)
    Q_PROPERTY(bool hasSuggestion READ hasSuggestion NOTIFY suggestionChanged)
    Q_PROPERTY(QString suggestionText READ suggestionText NOTIFY suggestionChanged)
    Q_PROPERTY(QString suggestionDateText READ suggestionDateText NOTIFY suggestionChanged)
    // Set while the sheet is open (the body's requests go nowhere after).
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
public:
    using Json = BoxData::Json;

    // `item`: the todo to edit; none: a new todo with these values.
    TodoEditorState(std::optional<BoxData> item, std::optional<QDateTime> dateTime,
                    std::optional<QDateTime> startDateTime, std::optional<int> fourQuadrant,
                    QObject *parent = nullptr);

    const BoxData &item() const { return _item; }
    const Json &dataMap() const { return _data; }
    const Json &metadataMap() const { return _metadata; }
    bool isNew() const { return _isNew; }
    int requestId() const { return _requestId; }
    bool isOpen() const { return _open; }
    bool saved() const { return _saved; }
    const QList<BoxData> &savedList() const { return _savedList; }

    QString content() const;
    void setContent(const QString &text);
    bool done() const;
    bool star() const;
    QVariantList steps() const;
    bool stepsShown() const { return _stepsShown; }
    QString note() const;
    void setNote(const QString &text);
    bool noteShown() const { return _noteShown; }
    int quadrant() const;
    static QVariantList quadrants();
    QString dueText() const;
    bool dueSet() const { return _item.endTime.has_value(); }
    QString reminderText() const;
    bool reminderSet() const;
    bool showRepeatChip() const { return !_metadata.contains("virtual_boxdata"); }
    bool repeatSet() const;
    bool showPlanButton() const;
    bool hasSuggestion() const { return _suggestion.has_value(); }
    QString suggestionText() const { return _suggestion ? _suggestion->text : QString(); }
    QString suggestionDateText() const;

    // The status box, the star and the quadrant chips.
    Q_INVOKABLE void toggleDone();
    Q_INVOKABLE void toggleStar();
    Q_INVOKABLE void tapQuadrant(int index);
    // Steps: their fields, check boxes, remove icons and the "添加步骤" row.
    Q_INVOKABLE void setStepContent(int index, const QString &text);
    Q_INVOKABLE void toggleStep(int index);
    Q_INVOKABLE void removeStep(int index);
    Q_INVOKABLE void addStep();
    // The bottom row's toggles.
    Q_INVOKABLE void toggleSteps();
    Q_INVOKABLE void toggleNote();
    // The due-date chip's menu, the repeat chip's menu (anchored to the
    // chip, window coordinates) and the reminder chip.
    Q_INVOKABLE void openDueMenu(const QRectF &anchor);
    Q_INVOKABLE void openRepeatMenu(const QRectF &anchor);
    Q_INVOKABLE void tapReminder();
    // The plan-item icon of a repeat copy.
    Q_INVOKABLE void openPlanItem();
    // The "more" icon and the due menu's "设置时间范围".
    Q_INVOKABLE void editProperties();
    // The suggestion chip: the found day becomes the due date.
    Q_INVOKABLE void applySuggestion();
    // Enter in the text field.
    Q_INVOKABLE void submit();
    // Escape: closes the sheet (saving as any close does).
    Q_INVOKABLE void dismiss();

    // The due-date menu's entries and the repeat menu's entries.
    QList<PopupMenuEntry> dueMenuEntries();
    QList<PopupMenuEntry> repeatMenuEntries();
    // A due-date entry or the date picker's result: that day at midnight.
    void setDueDay(const QDate &day);
    // A repeat entry: toggles the mode (by its name) in `event_repeat`.
    void toggleRepeatMode(const QString &modeName);
    // The property editor's result.
    void applyEditedItem(const BoxData &edited);

    // The save machine.
    void attachSheet(int requestId);
    void onSheetClosed();
    // addTodoButtonPressed: at most once; `canAsk` false (quitting) saves a
    // changed repeat copy as "this copy only" without asking.
    void runSaveStep(bool canAsk = true);
    void saveCurrentTodo();
    // The question's answers.
    void answerThisCopyOnly();
    void answerAllCopies();
    // What the app's quit does with this editor.
    void flushForQuit();
    // Whether the editor still has work (open, step pending, question open).
    bool hasPendingWork() const { return _open || _stepPending || _asking; }

Q_SIGNALS:
    void changed();
    void contentChanged();
    void stepsChanged();
    void noteChanged();
    void suggestionChanged();
    void openChanged();
    // The note toggle moved the focus into the note field.
    void focusNoteRequested();
    // The result: the todos this editor saved (empty when nothing was).
    void finished(const QList<BoxData> &saved);

private:
    void touch() { Q_EMIT changed(); }
    void requestSave();
    void complete();
    void finishIfIdle();
    void updateSuggestion();
    bool unchanged() const;
    QCoro::Task<> pickDate();
    QCoro::Task<> runPropertyEdit();
    Json &stepList();

    BoxData _item;
    bool _isNew = false;
    QString _openData;      // canonical JSON of the opening data
    QString _openMetadata;  // canonical JSON of the opening metadata
    std::optional<qint64> _openStart;
    std::optional<qint64> _openEnd;
    std::string _openJson;  // the given item's envelope; "" for a new todo
    Json _data;
    Json _metadata;
    bool _stepsShown = false;
    bool _noteShown = false;
    bool _open = false;
    bool _closedOnce = false;
    bool _enterPressed = false;
    bool _stepPending = false;
    bool _asking = false;
    bool _saved = false;
    bool _completed = false;
    int _requestId = 0;
    int _questionId = 0;
    QList<BoxData> _savedList;
    DateTimeExtractor _extractor;
    std::optional<DateTimeExtractor::Result> _suggestion;
};
