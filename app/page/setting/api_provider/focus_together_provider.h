#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include "api_reply.h"

// Shared focus rooms under "/cloud_table/focus_together/". No state.
class FocusTogetherProvider {
public:
    static QCoro::Task<ApiReply> focusTogetherCreate();
    static QCoro::Task<ApiReply> focusTogetherGet(QString secretCode);
    static QCoro::Task<ApiReply> focusTogetherJoin(QString secretCode);
    static QCoro::Task<ApiReply> focusTogetherStart(int focusTogetherId);
    static QCoro::Task<ApiReply> focusTogetherQuit(int focusTogetherId);
    // The room's data JSON text goes as the body, unchanged, although the
    // content type names a form: the server reads it that way.
    static QCoro::Task<ApiReply> focusTogetherSetData(QString data, int focusTogetherId);
};
