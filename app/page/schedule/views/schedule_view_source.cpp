/*
 * Reaches the ScheduleViewSource side of a QObject by a run-time cast.
 */
#include "schedule_view_source.h"

#include <QObject>

ScheduleViewSource::~ScheduleViewSource() = default;

ScheduleViewSource *ScheduleViewSource::from(QObject *object) { return dynamic_cast<ScheduleViewSource *>(object); }
