#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include "api_reply.h"

// Error reports. No state. Query strings and Authorization values are
// removed from the text before it is sent (redactSecrets).
class AppProvider {
public:
    static QCoro::Task<ApiReply> appError(QString error);
};
