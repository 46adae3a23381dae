// Start-up steps of the network side: the HTTP client (step 9) and the
// online configuration (step 11, not awaited).
#include <QtGlobal>

#include "global.h"
#include "page/setting/api_provider/http_api.h"
#include "utils/online_config.h"

QCoro::Task<bool> Global::initOnlineConfig(bool forceReload) { return OnlineConfig::load(forceReload); }

static void installNetworkStartupSteps() {
    Global::StartupHooks &hooks = Global::startupHooks();
    hooks.initHttpClient = [] { HttpApi::init(); };
    hooks.initOnlineConfig = [] { OnlineConfig::load(); };
}
Q_CONSTRUCTOR_FUNCTION(installNetworkStartupSteps)
