/*
 * Checks that DeviceInfo turns a machine id into a derived device id, first on strings passed
 * straight to deviceIdFor, then through read with files in a temporary folder. The path list and
 * the override are set by static calls, so they outlast the DeviceInfo values and each step
 * replaces what the step before it set.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "device_info.h"

class TestDeviceInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The id is stable per machine, differs between machines, has the
    // shape of a GUID without braces and does not carry the machine id.
    void deviceIdIsAnAppSpecificHash() {
        const QByteArray machine = "4c4c4544004d3510804ac4c04f473232";
        const QString id = DeviceInfo::deviceIdFor(machine);
        QCOMPARE(DeviceInfo::deviceIdFor(machine + "\n"), id);
        // Regrouping the digits would not be enough: this machine id's third group would be 3510,
        // while the pattern demands a leading 4 there.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"))
                    .match(id)
                    .hasMatch());
        QVERIFY(DeviceInfo::deviceIdFor("4c4c4544004d3510804ac4c04f473233") != id);
        // The dashes go first because they would break up a copied 32-digit run and hide it.
        QVERIFY(!QString(id).remove(QLatin1Char('-')).contains(QString::fromLatin1(machine), Qt::CaseInsensitive));
        QCOMPARE(DeviceInfo::deviceIdFor(""), QString());
    }

    void readUsesTheMachineIdFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("machine-id"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0123456789abcdef0123456789abcdef\n");
        file.close();
        // The absent file comes first, so a match proves that read moves on to the next path.
        DeviceInfo::setMachineIdPaths({dir.filePath(QStringLiteral("missing")), path});
        const DeviceInfo info = DeviceInfo::read();
        QCOMPARE(info.deviceId, DeviceInfo::deviceIdFor("0123456789abcdef0123456789abcdef"));
        QCOMPARE(info.platform, QStringLiteral("windows"));
        QVERIFY(!info.productName.isEmpty());

        DeviceInfo::setMachineIdPaths({dir.filePath(QStringLiteral("missing"))});
        QCOMPARE(DeviceInfo::read().deviceId, QString());

        DeviceInfo::setOverride(DeviceInfo{QStringLiteral("Test OS"), QStringLiteral("ID"), QStringLiteral("windows")});
        QCOMPARE(DeviceInfo::read().productName, QStringLiteral("Test OS"));
        DeviceInfo::setOverride(std::nullopt);
    }
};

QTEST_MAIN(TestDeviceInfo)
#include "tst_device_info.moc"
