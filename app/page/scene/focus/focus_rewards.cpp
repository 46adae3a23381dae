#include "page/scene/focus/focus_rewards.h"

#include <QDir>
#include <QJSEngine>
#include <QUrl>

#include "app_host.h"
#include "global.h"
#include "page/me/backpack_manager.h"
#include "page/setting/task_manager.h"
#include "page/scene/focus/daily_focus_rewards.h"
#include "page/scene/focus/daily_focus_time.h"
#include "page/scene/focus/received_item_cards.h"
#include "page/me/account_manager.h"

namespace {

// The signed-in account of the account manager, the claim on the task
// endpoints, today's minutes from the stored records, and the received-item
// cards named from the backpack manager's catalogue.
class AppRewardProvider : public FocusRewardProvider {
public:
    bool isLoggedIn() override { return Global::instance()->accountManager()->isSignedIn(); }
    QCoro::Task<QList<Item>> getRewards(const QStringList &kinds) override {
        auto task = DailyFocusRewards::getRewards(kinds);
        QList<Item> items = co_await std::move(task);
        co_return items;
    }
    int dailyFocusTimeInMinutes() override { return DailyFocusTime::getDailyFocusTimeInMinutes(); }
    int highestDailyFocusTimeThreshold() override {
        const QList<int> &thresholds = Global::instance()->taskManager()->dailyFocusTimeThresholds();
        return thresholds.isEmpty() ? 90 : thresholds.last();
    }
    void onGetItems(const QList<Item> &items) override { BackpackManager::onGetItems(items); }
};

FocusRewardProvider *g_provider = nullptr;

QCoro::Task<> claimAndShow() {
    FocusRewardProvider *provider = FocusRewardProvider::instance();
    try {
        QStringList kinds;
        kinds.append(QStringLiteral("dailyFocusTime"));
        auto claim = provider->getRewards(kinds);
        QList<Item> items = co_await std::move(claim);
        provider->onGetItems(items);
        if (!items.isEmpty() && provider->dailyFocusTimeInMinutes() >= provider->highestDailyFocusTimeThreshold())
            FocusCelebration::instance()->schedule();
    } catch (const std::exception &e) {
        qWarning("focus rewards not claimed: %s", e.what());
    }
}

} // namespace

FocusRewardProvider::~FocusRewardProvider() = default;

FocusRewardProvider *FocusRewardProvider::instance() {
    static AppRewardProvider fallback;
    return g_provider ? g_provider : &fallback;
}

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
    if (!FocusRewardProvider::instance()->isLoggedIn())
        return;
    Clock::singleShot(0, FocusCelebration::instance(), [] { QCoro::connect(claimAndShow(), FocusCelebration::instance(), [] {}); });
}

} // namespace FocusRewards
