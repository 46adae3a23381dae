#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// Values placed into scripts that run in a web page. Every value is written
// as a JSON literal (all non-ASCII escaped), never pasted into script text,
// so a key or token from another device can never change what a script does.
namespace ScriptLiteral {

QString of(const QString &text);
QString of(const nlohmann::ordered_json &value);

} // namespace ScriptLiteral
