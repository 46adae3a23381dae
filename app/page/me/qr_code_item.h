#pragma once

#include <QByteArray>
#include <QQuickPaintedItem>
#include <QString>
#include <QVector>
#include <QtQml/qqmlregistration.h>

// The modules of a QR code (libqrencode, error correction M, 8-bit mode):
// `size` × `size` values, row by row, true for a dark module. Empty when the
// text cannot be encoded.
struct QrCodeMatrix {
    int size = 0;
    QVector<bool> modules;

    bool isDark(int x, int y) const { return modules.at(y * size + x); }
    static QrCodeMatrix encode(const QString &text);
};

// Draws the QR code of `text` in `color`, the modules scaled to fill the
// item (a quiet zone is the container's business).
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Modules per side (0 before a text is set).
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)
public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    QColor color() const { return _color; }
    void setColor(const QColor &color);
    int moduleCount() const { return _matrix.size; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void colorChanged();

private:
    QString _text;
    QColor _color = Qt::black;
    QrCodeMatrix _matrix;
};
