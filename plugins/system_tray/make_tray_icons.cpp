// Draws the notification-area icons into <output folder>: logo.ico (the app's
// mark) and timer_0.ico .. timer_99.ico, timer_99+.ico (the minutes of a
// running focus). Run at build time.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kSize = 64;
const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kOrange(0xFF, 0x98, 0x00);

// The fill is needed because a new QImage holds uninitialised pixels; whatever the tile leaves
// uncovered stays transparent.
QImage canvas() {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Leaves 2 pixels free on each side, so the 64-pixel canvas carries a tile 60 pixels wide, from 2
// to 62.
void roundedTile(QPainter &p, const QColor &color) {
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 2, kSize - 4, kSize - 4), 14, 14);
    p.fillPath(path, color);
}

QImage logo() {
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    roundedTile(p, kBlue);
    // A clock face with two hands: the timer the app is about.
    QPen pen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(kSize / 2.0, kSize / 2.0 + 2), 18, 18);
    p.drawLine(QPointF(kSize / 2.0, kSize / 2.0 + 2), QPointF(kSize / 2.0, kSize / 2.0 - 9));
    p.drawLine(QPointF(kSize / 2.0, kSize / 2.0 + 2), QPointF(kSize / 2.0 + 8, kSize / 2.0 + 6));
    p.drawLine(QPointF(kSize / 2.0 - 5, 8), QPointF(kSize / 2.0 + 5, 8));
    return image;
}

QImage timer(const QString &text) {
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    roundedTile(p, kOrange);
    QFont font(QStringLiteral("Sans"));
    font.setBold(true);
    // Three characters need the smaller type to fit the tile: "7" and "42" are drawn at 36 pixels,
    // "99+" at 24.
    font.setPixelSize(text.size() >= 3 ? 24 : 36);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
    return image;
}

bool save(const QImage &image, const QString &path) {
    if (!image.save(path, "ICO")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    // Must be set before the QGuiApplication is made, which picks its platform then; with
    // "offscreen" the icons can be drawn on a build machine that has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application is made, because QGuiApplication takes the options it knows
    // out of argc and argv.
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_tray_icons <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    // In each later line save() stands to the left of &&, so one failed file does not stop the
    // rest from being written, yet the exit code still becomes 1.
    bool ok = save(logo(), out.filePath(QStringLiteral("logo.ico")));
    for (int m = 0; m <= 99; ++m)
        ok = save(timer(QString::number(m)), out.filePath(QStringLiteral("timer_%1.ico").arg(m))) && ok;
    ok = save(timer(QStringLiteral("99+")), out.filePath(QStringLiteral("timer_99+.ico"))) && ok;
    return ok ? 0 : 1;
}
