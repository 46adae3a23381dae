/*
 * Turns text into a matrix of dark and light modules and paints it as squares. Setting the text
 * encodes it at once, so painting only walks the stored matrix, and a colour change repaints
 * without encoding again. When the library or the encoding fails, the size stays 0 and nothing is
 * drawn.
 */
#include "qr_code_item.h"

#include <QPainter>
#include <dlfcn.h>
#include <qrencode.h>

#include "page/me/me_log.h"

namespace {

// libqrencode, opened the first time a QR code is drawn (the QR-code sign-in
// only) rather than linked: the app's start does not map it.
struct QrEncodeLibrary {
    decltype(&QRcode_encodeData) encodeData = nullptr;
    decltype(&QRcode_free) free = nullptr;

    QrEncodeLibrary() {
        void *handle = dlopen("libqrencode.so.4", RTLD_NOW | RTLD_LOCAL);
        if (handle) {
            encodeData = reinterpret_cast<decltype(&QRcode_encodeData)>(dlsym(handle, "QRcode_encodeData"));
            free = reinterpret_cast<decltype(&QRcode_free)>(dlsym(handle, "QRcode_free"));
        }
        // Both functions are needed, since a code must be freed by the library that made it.
        // Clearing encodeData when either is missing lets encode() test that one pointer.
        if (!encodeData || !free) {
            encodeData = nullptr;
            qCWarning(lcMe) << "QR codes: libqrencode.so.4 cannot be loaded:" << dlerror();
        }
    }
    static const QrEncodeLibrary &instance() {
        static const QrEncodeLibrary library;
        return library;
    }
};

} // namespace

QrCodeMatrix QrCodeMatrix::encode(const QString &text) {
    QrCodeMatrix matrix;
    const QrEncodeLibrary &qrencode = QrEncodeLibrary::instance();
    if (!qrencode.encodeData)
        return matrix;
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits. The length counts UTF-8
    // bytes, not characters.
    QRcode *code = qrencode.encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                                       QR_ECLEVEL_M);
    if (!code)
        return matrix;
    matrix.size = code->width;
    matrix.modules.resize(code->width * code->width);
    // Only the lowest bit of each byte tells dark from light, so the other bits are masked off.
    for (int i = 0; i < code->width * code->width; ++i)
        matrix.modules[i] = (code->data[i] & 1) != 0;
    qrencode.free(code);
    return matrix;
}

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(false); }

void QrCodeItem::setText(const QString &text) {
    if (_text == text)
        return;
    _text = text;
    // Encoded before the signal, because moduleCount also notifies through textChanged.
    _matrix = QrCodeMatrix::encode(text);
    Q_EMIT textChanged();
    update();
}

void QrCodeItem::setColor(const QColor &color) {
    if (_color == color)
        return;
    _color = color;
    Q_EMIT colorChanged();
    update();
}

void QrCodeItem::paint(QPainter *painter) {
    if (_matrix.size == 0)
        return;
    const qreal side = std::min(width(), height());
    // For 25 modules in a 200 × 100 item, side is 100, each module 4 and origin (50, 0), so the
    // code stays square and centred.
    const qreal module = side / _matrix.size;
    const QPointF origin((width() - side) / 2, (height() - side) / 2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(_color);
    for (int y = 0; y < _matrix.size; ++y)
        for (int x = 0; x < _matrix.size; ++x)
            if (_matrix.isDark(x, y))
                // A hair of overlap so that neighbouring modules leave no seams.
                painter->drawRect(QRectF(origin.x() + x * module, origin.y() + y * module, module + 0.5, module + 0.5));
}
