#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include "app_export.h"

// The web engine runs in a helper process of its own, "tarvo-web" (beside
// web.so in the data folder), started by the app when a theme page or the
// sync page needs it and ended when none is left, so that the engine's
// memory and its helper processes go with it. The app talks to it over the
// helper's standard input (app to helper) and standard output (helper to
// app); its standard error is the app's.
//
// On the wire each message is a CBOR map, preceded by its length as a
// 4-byte big-endian unsigned number. Every map has "op" (text). Views and
// sync pages are named by numbers the app picks ("view", "page"); a message
// for a number the receiver does not know is dropped.
//
// App to helper:
//   root.add      host, folder      serve `folder` (canonical) as
//                                   "tarvo-theme://<host>/"
//   root.remove   host
//   view.create   view, url, host, scripts, width, height, sharedFrames
//                 A theme page: a transparent web view of width x height
//                 (device-independent pixels) in the themes' profile, with
//                 the web channel object "tarvo_handler", the user scripts
//                 `scripts` (array of {name, source}, run at document
//                 creation in the main world, not in frames; the marker
//                 kWebChannelMarker in a script stands for the engine's web
//                 channel client, qwebchannel.js) and `url` loaded. Main-frame navigations stay on
//                 "tarvo-theme://<host>/"; frames may also be about:blank
//                 and about:srcdoc. With sharedFrames true its pictures
//                 come in shared memory (view.frame below) when the helper
//                 can make it.
//   view.scripts  view, scripts     replaces the user scripts
//   view.resize   view, width, height
//   view.visible  view, visible     a hidden view is not drawn
//   view.focus    view, focused
//   view.js       view, id, script  runs `script`; id > 0 asks for a
//                                   view.result
//   view.answer   view, id, text    tarvo_handler emits answer(id, text)
//   view.mouse    view, type, x, y, button, buttons, modifiers
//                 type: a QEvent::Type (press, release, double click, move)
//   view.wheel    view, x, y, pixelX, pixelY, angleX, angleY, buttons,
//                 modifiers, phase, inverted
//   view.key      view, type, key, modifiers, text, autoRepeat, count,
//                 scanCode, virtualKey, nativeModifiers
//   view.hover    view, inside      the pointer entered or left the view
//   view.devtools view              opens the page's developer tools in a
//                                   window of the helper
//   view.release  view, buffer, slot
//                                   the app shows nothing of that slot any
//                                   longer: the helper may write it again
//   view.inline   view              the app cannot map the view's shared
//                                   buffer: its pictures come in the
//                                   messages from now on
//   view.destroy  view
//   sync.create   page, url         a hidden sync page of its own
//                                   off-the-record profile; not loaded
//   sync.load     page              loads (again) the page's url
//   sync.js       page, id, script  runs `script`; always answered by a
//                                   sync.result
//   sync.destroy  page
//
// Helper to app:
//   hello         userAgent, chromiumVersion    once, when it is ready
//   view.loading  view, status      0 started, 1 stopped, 2 succeeded,
//                                   3 failed
//   view.console  view, message
//   view.frame    view, width, height, stride, pixels
//                 The view's picture when it changed: width x height
//                 device pixels, premultiplied ARGB32 in the machine's
//                 byte order, rows of `stride` bytes.
//                 In shared memory (see shared_frames.h) there are no
//                 pixels but: buffer (its number for this view), fd and
//                 inode (the helper's sealed memory file), bytes (its
//                 size), slot and offset (where the picture starts). The
//                 helper writes a slot only after the app released it;
//                 the app releases each slot it was sent once.
//   view.result   view, id, value   the script's result (CBOR of its
//                                   variant; undefined when none)
//   view.call     view, id, args    the page called
//                                   tarvo_handler.call(id, args)
//   sync.loaded   page, ok
//   sync.message  page, text        window.tarvo_handler(message)
//   sync.result   page, id, value
namespace WebHelperProtocol {

// The largest message either side accepts (a frame of 8K x 8K at 4 bytes
// a pixel fits); a longer length breaks the stream.
inline constexpr quint32 kMaxMessageBytes = 8192u * 8192u * 4u + 4096u;

// Where a theme page's script wants the engine's web channel client.
inline constexpr const char *kWebChannelMarker = "/*QWEBCHANNEL_JS*/";

// The helper program's file name, beside web.so.
inline constexpr const char *kProgramName = "tarvo-web";

// One message, framed for the wire.
TARVO_APP_EXPORT QByteArray encode(const QCborMap &message);

// A "view.frame" message for `view` with the pixels of `image` (premultiplied
// ARGB32), framed for the wire, written into `out` in place of what it held:
// the same bytes as encode() of that map, with the pixels copied once, and
// without a new allocation when `out` is not shared and already large
// enough (a view sends its pictures through one buffer). False, with `out`
// empty, for a null image or one over the message limit.
TARVO_APP_EXPORT bool encodeFrame(QByteArray &out, qint64 view, const QImage &image);

// Takes every whole message off the front of `buffer` into `out` and leaves
// a partial one in it. False when the stream is broken (a length over the
// limit, or bytes that are no CBOR map); the reader then gives up on it.
TARVO_APP_EXPORT bool takeMessages(QByteArray &buffer, QList<QCborMap> &out);

// The host under which a theme folder is served: a hash of its canonical
// path, so one folder always gets one host. Empty for a folder that does
// not exist.
TARVO_APP_EXPORT QString themeHostFor(const QString &folder);

// Whether a theme page served under `host` may navigate to `url`.
TARVO_APP_EXPORT bool themeNavigationAllowed(const QUrl &url, const QString &host, bool isMainFrame);

} // namespace WebHelperProtocol
