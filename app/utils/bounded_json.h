#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#include <string_view>

// The one parser for JSON that comes from outside the app: server replies,
// the stored online configuration, theme packages and the theme bridge's
// arguments. It refuses a text that is longer than its byte limit before
// reading it, and stops as soon as the nesting or the key count of one
// object passes its limit, so a hostile text costs at most a pass over the
// limited bytes. Objects are built by appending with a hash of the keys seen,
// not through the ordered type's linear key look-up, so wide objects within
// the limits parse in linear time. A key given twice keeps its first place and
// its last value, as the ordered type itself does.
class BoundedJson {
public:
    using Json = nlohmann::ordered_json;

    struct Limits {
        qsizetype maxBytes = 0;
        int maxDepth = 64;
        qsizetype maxObjectKeys = 0; // keys of one object
    };

    // Replies of the API client.
    static constexpr Limits apiReply{4 * 1024 * 1024, 64, 50'000};
    // One file of the public configuration endpoint, and the stored copy of
    // all of them.
    static constexpr Limits configFile{8 * 1024 * 1024, 64, 50'000};
    static constexpr Limits storedConfig{32 * 1024 * 1024, 64, 50'000};
    // A JSON file of a theme package (info.json and its language copies).
    static constexpr Limits themeFile{1024 * 1024, 64, 10'000};
    // One call of a theme page through the script bridge.
    static constexpr Limits bridgeCall{1024 * 1024, 64, 10'000};
    // Small answers of other services (the motto).
    static constexpr Limits smallReply{64 * 1024, 16, 1'000};

    struct Result {
        Json value;
        QString error;          // empty when the text was read
        bool overLimit = false; // the text passed a limit (else it is not JSON)

        bool ok() const { return error.isEmpty(); }
    };

    static Result parse(std::string_view text, const Limits &limits);
    static Result parse(const QByteArray &text, const Limits &limits) {
        return parse(std::string_view(text.constData(), size_t(text.size())), limits);
    }
    // Texts above inlineBytes are parsed on a worker thread, so a large
    // (but allowed) text never holds up the UI thread.
    static QCoro::Task<Result> parseInBackground(QByteArray text, Limits limits);
    static constexpr qsizetype inlineBytes = 64 * 1024;

    // The text of a limit for error messages ("4 MB", "64 KB", "100 bytes").
    static QString sizeText(qsizetype bytes);
};
