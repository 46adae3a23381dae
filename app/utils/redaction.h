#pragma once

#include <QString>

// Removes secrets from a text before it is shown, copied, logged or sent:
// the query string of every web address, the value of "Authorization"
// headers, bearer tokens, and the signed-in user's token wherever it
// appears.
QString redactSecrets(const QString &text);
