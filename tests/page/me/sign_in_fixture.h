#pragma once

#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include "app_globals.h"
#include "fake_api.h"
#include "fake_clock.h"
#include "fake_platform.h"
#include "fake_server.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "page/setting/api_provider/http_api.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"

// What the sign-in tests share: a fresh settings database, the fake API on
// a loopback port with the app pointed at it, the recording UI bridge, the
// fake platform services and the translations.
struct SignInFixture {
    FakeServer server;
    FakeApi api{&server};
    RecordingUiBridge ui;
    FakePlatform platform;

    // Once per test executable.
    void start() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
        QVERIFY(server.start());
        api.pointAppHere();
        HttpApi::init();
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
        manager()->setSyncSteps(AccountManager::SyncSteps{[] { return false; }, {}, {}, {}});
    }
    // Before each test: signed out, seeded server, empty records.
    void reset() {
        manager()->setUser(nullptr);
        settings()->setValue(QStringLiteral("token"), QString());
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        settings()->setValue(QStringLiteral("acceptAgreement"), QStringLiteral("false"));
        api.seed();
        server.resetControls();
        server.clearLog();
        ui.toasts.clear();
        ui.requests.clear();
        ui.pushes.clear();
        ui.pops = 0;
        ui.popsToHome = 0;
        ui.closedRequests.clear();
    }

    static AccountManager *manager() { return Tests::appAccounts(); }
    static Settings *settings() { return Tests::appSettings(); }
    int count(const QString &path) const { return int(server.requestsTo(path).size()); }
    QString query(const QString &path, const char *key, int index = -1) const {
        const auto requests = server.requestsTo(path);
        if (requests.isEmpty())
            return {};
        const auto &request = index < 0 ? requests.last() : requests.at(index);
        return request.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    }
    QStringList toastTexts() const {
        QStringList out;
        for (const auto &t : ui.toasts)
            out << t.first;
        return out;
    }
    QString lastToast() const { return ui.toasts.isEmpty() ? QString() : ui.toasts.last().first; }
    // The newest request of a kind that is still open.
    const RecordingUiBridge::Request *open(const QString &kind) const {
        for (qsizetype i = ui.requests.size() - 1; i >= 0; --i)
            if (ui.requests[i].kind == kind && UiBridge::isOpen(ui.requests[i].id))
                return &ui.requests[i];
        return nullptr;
    }
    // The name of the component the open sheet shows.
    QString openBody() const {
        const auto *dialog = open(QStringLiteral("bottomDialog"));
        const QUrl body(dialog ? dialog->options.toMap().value(QStringLiteral("body")).toString() : QString());
        return QFileInfo(body.path()).completeBaseName();
    }
    // Answers the open agreement dialog ("同意" or "拒绝"). Not for QTRY_*:
    // those evaluate their condition once more at the end.
    bool answerAgreement(bool agree) {
        const auto *alert = open(QStringLiteral("alert"));
        if (!alert || alert->title != i18n(QStringLiteral("用户协议及隐私条款")))
            return false;
        ui.reportEvent(alert->id, QStringLiteral("action"), agree ? 1 : 0);
        return true;
    }
    bool agreementOpen() const {
        const auto *alert = open(QStringLiteral("alert"));
        return alert && alert->title == i18n(QStringLiteral("用户协议及隐私条款"));
    }
    // Lets queued replies and callbacks run.
    static void settle(int ms = 50) { QTest::qWait(ms); }
};
