#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "plugin_registry.h"
#include "system_mute_service.h"
#include "system_volume_plugin.h"

// The mute service against a fake `pactl` placed first on PATH. The fake
// logs the locale and its arguments, one line per call, and answers from a
// state file the way pactl does.
class TestSystemMute : public QObject {
    Q_OBJECT

    QByteArray _savedPath;
    std::unique_ptr<QTemporaryDir> _dir;

    QString file(const QString &name) const { return _dir->filePath(name); }

    void writeFile(const QString &name, const QByteArray &content) {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // `body` runs after the call was logged; "$1".. are the arguments.
    void installFakePactl(const QByteArray &body) {
        const QByteArray dir = _dir->path().toUtf8();
        writeFile(QStringLiteral("pactl"), "#!/bin/sh\n"
                                           "{ printf '%s' \"$LC_ALL\"; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; } >> '" +
                                               dir + "/log'\n" + body);
        QVERIFY(QFile::setPermissions(file(QStringLiteral("pactl")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", dir + ":" + _savedPath);
    }

    QStringList log() const {
        QFile f(file(QStringLiteral("log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    SystemMuteService *registerPlugin() {
        PluginRegistry *registry = PluginRegistry::instance();
        RegisterSystemVolumePlugin(registry->registrarForPlugin(QStringLiteral("SystemVolumePlugin")));
        return registry->find<SystemMuteService>();
    }

private Q_SLOTS:
    void initTestCase() { _savedPath = qgetenv("PATH"); }
    void init() {
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
    }
    void cleanup() {
        PluginRegistry::instance()->clear();
        qputenv("PATH", _savedPath);
        _dir.reset();
    }

    // A real pactl round trip: the exact commands, and the state read back
    // from pactl rather than remembered.
    void mutesAndUnmutesTheDefaultSink() {
        writeFile(QStringLiteral("state"), "no\n");
        const QByteArray state = _dir->filePath(QStringLiteral("state")).toUtf8();
        installFakePactl("case \"$1\" in\n"
                         "get-sink-mute) read s < '" + state + "'; echo \"Mute: $s\" ;;\n"
                         "set-sink-mute) if [ \"$3\" = 1 ]; then echo yes > '" + state + "'; else echo no > '" + state + "'; fi ;;\n"
                         "*) exit 1 ;;\n"
                         "esac\n");
        SystemMuteService *mute = registerPlugin();
        QVERIFY(mute);
        QVERIFY(mute->available());
        QVERIFY(!mute->isMuted());

        mute->setMuted(true);
        QVERIFY(mute->isMuted());
        // Someone else unmutes: the service reports what the system says.
        writeFile(QStringLiteral("state"), "no\n");
        QVERIFY(!mute->isMuted());
        mute->setMuted(false);
        QVERIFY(!mute->isMuted());

        const QString get = QStringLiteral("C [get-sink-mute] [@DEFAULT_SINK@]");
        QCOMPARE(log(), (QStringList{get, // availability check
                                     get, QStringLiteral("C [set-sink-mute] [@DEFAULT_SINK@] [1]"), get, get,
                                     QStringLiteral("C [set-sink-mute] [@DEFAULT_SINK@] [0]"), get}));
    }

    void unavailableWithoutAWorkingPactl_data() {
        QTest::addColumn<QByteArray>("fakeBody"); // empty: no pactl on PATH at all
        QTest::newRow("no pactl") << QByteArray();
        QTest::newRow("no sound server") << QByteArray("echo 'Connection failure' >&2; exit 1\n");
        QTest::newRow("unknown answer") << QByteArray("echo 'Mute: perhaps'\n");
    }

    // Without a pactl that answers, the service is the null form: unavailable,
    // keeps the flag, and never runs a set command.
    void unavailableWithoutAWorkingPactl() {
        QFETCH(QByteArray, fakeBody);
        if (fakeBody.isEmpty())
            qputenv("PATH", _dir->path().toUtf8());
        else
            installFakePactl(fakeBody);
        SystemMuteService *mute = registerPlugin();
        QVERIFY(mute);
        QVERIFY(!mute->available());
        QVERIFY(!mute->isMuted());
        mute->setMuted(true);
        QVERIFY(mute->isMuted());
        mute->setMuted(false);
        QVERIFY(!mute->isMuted());
        for (const QString &line : log())
            QVERIFY2(!line.contains(QStringLiteral("set-sink-mute")), qPrintable(line));
        if (!fakeBody.isEmpty())
            QCOMPARE(log().size(), 1);
    }
};

QTEST_MAIN(TestSystemMute)
#include "tst_system_mute.moc"
