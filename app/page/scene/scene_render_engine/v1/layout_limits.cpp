/*
 * Walks a parsed layout with an explicit stack, counting its values, typed objects and text bytes,
 * and stops at the first count that passes its limit. The counters are local, so each call starts
 * from zero.
 */
#include "layout_limits.h"

#include <string>
#include <vector>

std::optional<QString> LayoutLimits::check(const nlohmann::ordered_json &layout) {
    using Json = nlohmann::ordered_json;
    int items = 0;
    int values = 0;
    qint64 textBytes = 0;
    // Tests one text alone, then adds it to the total that values and keys share; exactly the
    // limit still passes.
    auto addText = [&](const std::string &text) -> std::optional<QString> {
        const qint64 bytes = qint64(text.size());
        if (bytes > maxTextBytes)
            return QStringLiteral("a text of %1 bytes is longer than %2").arg(bytes).arg(maxTextBytes);
        textBytes += bytes;
        if (textBytes > maxTotalTextBytes)
            return QStringLiteral("its texts and keys hold more than %1 bytes").arg(maxTotalTextBytes);
        return std::nullopt;
    };
    // Iterative, so a deep file cannot exhaust the stack.
    std::vector<const Json *> pending{&layout};
    while (!pending.empty()) {
        const Json *value = pending.back();
        pending.pop_back();
        // Containers and the root count too: {"a": [1, 2]} is four values.
        if (++values > maxValues)
            return QStringLiteral("it has more than %1 values").arg(maxValues);
        if (value->is_string()) {
            if (auto over = addText(value->get_ref<const std::string &>()))
                return over;
        } else if (value->is_object()) {
            // An object whose "type" is not a string is no item, though its members are still
            // walked and counted.
            const auto type = value->find("type");
            if (type != value->end() && type->is_string() && ++items > maxItems)
                return QStringLiteral("it has more than %1 items").arg(maxItems);
            for (auto it = value->begin(); it != value->end(); ++it) {
                if (auto over = addText(it.key()))
                    return over;
                pending.push_back(&it.value());
            }
        } else if (value->is_array()) {
            for (const Json &element : *value)
                pending.push_back(&element);
        }
    }
    return std::nullopt;
}
