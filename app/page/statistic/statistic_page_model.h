#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"
#include "statistic_records.h"

class BoxDataWatch;
class ClockTimer;
class RefreshGate;
class QQuickItem;

// What the statistics page shows: the record set every card receives, the
// scene filter, and whether the page body exists. The home shell's page
// state drives it: `setVisible` on every refresh, `load` while the page is
// current. A load reads the records off the UI thread and stores a new set
// object, so each card recomputes exactly once per load.
class StatisticPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by the statistics page state")
    Q_PROPERTY(StatisticRecordSet *records READ records NOTIFY recordsChanged)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY isVisibleChanged)
    Q_PROPERTY(bool hasScene READ hasScene NOTIFY sceneChanged)
    Q_PROPERTY(QString sceneName READ sceneName NOTIFY sceneChanged)
    Q_PROPERTY(QColor sceneColor READ sceneColor NOTIFY sceneChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    explicit StatisticPageModel(QObject *parent = nullptr);

    StatisticRecordSet *records() const { return _records; }
    bool isVisible() const { return _isVisible; }
    void setVisible(bool visible);
    bool hasScene() const { return _scene.has_value(); }
    QString sceneName() const;
    // Invalid while no scene is chosen (the view uses the accent colour).
    QColor sceneColor() const;
    bool loading() const { return _pendingLoads > 0; }
    const std::optional<BoxData> &sceneFilter() const { return _scene; }
    int loadCount() const { return _loadCount; }

    // Subscribes to the item store and arms the day-change timer; each
    // event asks for a refresh (refreshRequested). Every commit to the item
    // store asks, through a RefreshGate: at most once per 250 ms, the last
    // commit always asked for.
    void start();
    RefreshGate *storeGate() const { return _storeGate; }
    // Reads the records for the scene filter and stores them as a new set.
    // A load that finishes after a later one has been stored is dropped.
    // The set stored is current unless the scene changed, or the store
    // changed while the page was away, after the load began.
    QCoro::Task<> load();

    // The scene chooser's menu at `anchor`.
    Q_INVOKABLE void showSceneMenu(QQuickItem *anchor);
    // Sets the filter to the live scene of this uuid ("" for all records)
    // and asks for a refresh.
    Q_INVOKABLE void chooseScene(const QString &uuid);
    // The help dialog with its data tool.
    Q_INVOKABLE void showHelp();
    Q_INVOKABLE void showDataTool();
    // Removes duplicate items from the store (the data tool's row).
    Q_INVOKABLE void removeDuplicates();
    // The editor of a focus record entered by hand, ending now.
    Q_INVOKABLE void createRecord();

Q_SIGNALS:
    void recordsChanged();
    void isVisibleChanged();
    void sceneChanged();
    void loadingChanged();
    // The store changed, the day changed or a scene was chosen.
    void refreshRequested();

private:
    void armDayChange();
    // The records held no longer answer what the page asks (another scene,
    // a store change while the page is away): the cards wait for a load
    // that begins after this.
    void markRecordsOutOfDate();
    QCoro::Task<> showSceneMenuAfterRead(QPointer<QQuickItem> anchor);

    QPointer<StatisticRecordSet> _records;
    // The body is built at the first refresh while the page is current, so
    // a start on another home page builds and loads nothing for this page.
    bool _isVisible = false;
    std::optional<BoxData> _scene;
    BoxDataWatch *_watch = nullptr;
    RefreshGate *_storeGate = nullptr;
    bool _firstReportDue = true;
    ClockTimer *_dayTimer = nullptr;
    quint64 _loadSerial = 0;
    quint64 _storedSerial = 0;
    int _pendingLoads = 0;
    int _loadCount = 0;
    // The newest load begun before the records went out of date.
    quint64 _outOfDateBefore = 0;
};
