#include "bridge_script.h"

#include <QFile>

namespace {
QString readResource(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
} // namespace

QString BridgeScript::baseScript() {
    // The web channel's client comes with the engine: the helper that runs
    // the page puts it in place of its marker.
    static const QString script = readResource(QStringLiteral(":/tarvo/theme/tarvo_bridge.js"));
    return script;
}

QString BridgeScript::devToolsScript() {
    static const QString script = readResource(QStringLiteral(":/tarvo/theme/tarvo_dev_fps.js"));
    return script;
}

QString BridgeScript::pushScript(const QByteArray &payloadJson) {
    return QStringLiteral("tarvo.setState(") + QString::fromUtf8(payloadJson) +
           QStringLiteral(");\nif (typeof onUpdate === 'function') { onUpdate(); }");
}

QString BridgeScript::paintedScript(const QString &mark) {
    // Counted in animation frames: a frame's script runs while the frames
    // before it are still being drawn and handed on, a few frames deep, so
    // the mark waits until the frame with the change has surely left.
    return QStringLiteral("(function () { var frames = %2; (function next() { "
                          "if (frames-- > 0) { requestAnimationFrame(next); return; } "
                          "console.log('%1'); })(); })();\n")
        .arg(mark)
        .arg(kPaintedFrames);
}

QString BridgeScript::colorSchemeScript(bool dark) {
    // At document creation there is no <html> yet: the first one the parser
    // makes is marked before anything is painted.
    static const QString script = QStringLiteral(R"JS((function () {
  var scheme = '%1';
  function apply() {
    var root = document.documentElement;
    if (!root) return false;
    root.setAttribute('data-color-scheme', scheme);
    var sheet = document.getElementById('tarvo-color-scheme');
    if (!sheet) {
      sheet = document.createElement('style');
      sheet.id = 'tarvo-color-scheme';
      (document.head || root).appendChild(sheet);
    }
    sheet.textContent = ':root { color-scheme: ' + scheme + ' !important; }';
    return true;
  }
  if (!apply()) {
    new MutationObserver(function (changes, observer) {
      if (apply()) observer.disconnect();
    }).observe(document, { childList: true });
  }
})();
)JS");
    return script.arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
}
