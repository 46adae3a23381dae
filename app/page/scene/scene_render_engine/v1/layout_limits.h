#pragma once

#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

// What a layout file may hold. Real themes stay far inside these (the
// built-in ones have under 150 items, 1,500 values, no text over 20 bytes,
// 8 KB of texts and keys, and 50 KB of file); a file past one is refused
// whole, before anything of it is built, so no theme can hold the window up
// while its screen is made. The checks run where the file is read, off the
// UI thread: at install and when a focus loads the theme.
struct LayoutLimits {
    // The layout file itself.
    static constexpr qint64 maxFileBytes = 2 * 1024 * 1024;
    // Items in the whole file: every object with a "type", in every mode and
    // at every depth.
    static constexpr int maxItems = 1000;
    // JSON values in the whole file (items, their properties, list members).
    static constexpr int maxValues = 20000;
    // One text value or key (a text, a colour, a path, a reference), in
    // UTF-8 bytes.
    static constexpr qint64 maxTextBytes = 1024;
    // All text values and keys of the file together.
    static constexpr qint64 maxTotalTextBytes = 64 * 1024;

    // The first limit the layout passes, in words for the log; none when it
    // is within all of them.
    static std::optional<QString> check(const nlohmann::ordered_json &layout);
};
