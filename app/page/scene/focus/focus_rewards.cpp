#include "page/scene/focus/focus_rewards.h"

#include <QDir>
#include <QJSEngine>
#include <QUrl>

#include "app_host.h"
#include "page/scene/focus/focus_log.h"

namespace {

FocusRewardProvider *g_provider = nullptr;

QCoro::Task<> claimAndShow() {
    FocusRewardProvider *provider = FocusRewardProvider::instance();
    if (!provider)
        co_return;
    try {
        QStringList kinds;
        kinds.append(QStringLiteral("dailyFocusTime"));
        auto claim = provider->getRewards(kinds);
        QList<Item> items = co_await std::move(claim);
        provider->onGetItems(items);
        if (!items.isEmpty() && provider->dailyFocusTimeInMinutes() >= provider->highestDailyFocusTimeThreshold())
            FocusCelebration::instance()->schedule();
    } catch (const std::exception &e) {
        qCWarning(lcFocus, "focus rewards not claimed: %s", e.what());
    }
}

} // namespace

FocusRewardProvider::~FocusRewardProvider() = default;

FocusRewardProvider *FocusRewardProvider::instance() { return g_provider; }

void FocusRewardProvider::setInstance(FocusRewardProvider *provider) { g_provider = provider; }

FocusCelebration::FocusCelebration(QObject *parent) : QObject(parent) {}

FocusCelebration *FocusCelebration::instance() {
    static FocusCelebration *celebration = [] {
        auto *c = new FocusCelebration();
        QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
        return c;
    }();
    return celebration;
}

FocusCelebration *FocusCelebration::create(QQmlEngine *, QJSEngine *) { return instance(); }

QString FocusCelebration::animationSource() const {
    return QUrl::fromLocalFile(QDir(AppHost::assetsDir()).filePath(QStringLiteral("animation/celebrate.json")))
        .toString();
}

void FocusCelebration::setVisible(bool visible) {
    if (_visible == visible)
        return;
    _visible = visible;
    Q_EMIT visibleChanged();
}

void FocusCelebration::schedule() {
    Clock::singleShot(500, this, [this] {
        setVisible(true);
        if (_closeTimer)
            Clock::instance()->cancel(_closeTimer);
        _closeTimer = Clock::singleShot(2500, this, [this] {
            _closeTimer = 0;
            setVisible(false);
        });
    });
}

void FocusCelebration::close() {
    if (_closeTimer) {
        Clock::instance()->cancel(_closeTimer);
        _closeTimer = 0;
    }
    setVisible(false);
}

namespace FocusRewards {

void checkAndShowRewards() {
    FocusRewardProvider *provider = FocusRewardProvider::instance();
    if (!provider || !provider->isLoggedIn())
        return;
    Clock::singleShot(0, FocusCelebration::instance(), [] { QCoro::connect(claimAndShow(), FocusCelebration::instance(), [] {}); });
}

} // namespace FocusRewards
