#pragma once

#include <QString>

// Removes what must never reach a toast, the console or an error report from
// a text about a request: query strings (passwords and one-time tokens travel
// there), "Authorization" values and bearer tokens.
QString redactSecrets(const QString &text);
