/*
 * Turns the program's arguments into UTF-8 in two steps: the locale's bytes are decoded to UTF-16,
 * which is then encoded as UTF-8 by hand. Text that fails either step becomes an empty string, not
 * a partly converted one.
 */
#include "utils.h"

#include <QStringDecoder>
#include <iostream>

// Belongs before the first output, since the effect of a later call is left to the implementation.
void CreateAndAttachConsole() { std::ios::sync_with_stdio(true); }

std::vector<std::string> GetCommandLineArguments(int argc, char **argv) {
    std::vector<std::string> arguments;
    if (argc <= 1 || !argv)
        return arguments;
    arguments.reserve(size_t(argc - 1));
    for (int i = 1; i < argc; ++i) {
        // A fresh decoder for each argument keeps one bad argument from marking the next as
        // faulty.
        QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
        // Storing the result in a QString performs the decoding, so hasError() below has something
        // to report.
        const QString text = decoder.decode(QByteArrayView(argv[i] ? argv[i] : ""));
        if (decoder.hasError()) {
            // The empty entry keeps later arguments at their positions.
            arguments.emplace_back();
            continue;
        }
        arguments.push_back(Utf8FromUtf16(reinterpret_cast<const char16_t *>(text.utf16())));
    }
    return arguments;
}

std::string Utf8FromUtf16(const char16_t *text) {
    if (!text)
        return {};
    return Utf8FromUtf16(std::u16string(text));
}

std::string Utf8FromUtf16(const std::u16string &text) {
    std::string out;
    // Three bytes per unit is the upper bound: a surrogate pair needs four bytes for its two
    // units.
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return {};
            // Joins the pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as
            // F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return {};
        }
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}
