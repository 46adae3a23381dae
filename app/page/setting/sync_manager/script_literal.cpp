#include "script_literal.h"

namespace ScriptLiteral {

QString of(const QString &text) { return of(nlohmann::ordered_json(text.toStdString())); }

QString of(const nlohmann::ordered_json &value) {
    // ensure_ascii: only printable ASCII leaves the encoder; invalid UTF-8 is
    // replaced instead of throwing.
    return QString::fromStdString(value.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace));
}

} // namespace ScriptLiteral
