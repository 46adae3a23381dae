/*
 * Connects the platform plug-ins to the registry through one list of direct calls. For each
 * plug-in the registry is asked for a registrar under the plug-in's name, and that registrar goes
 * straight to the plug-in's own register function. EngineWindow runs the list after giving the
 * registry its window and before it shows that window.
 */
#include "register_plugins.h"

#include "plugin_registry.h"

#include "app_links_plugin.h"
#include "battery_plugin.h"
#include "connectivity_plugin.h"
#include "emoji_picker_plugin.h"
#include "engine_context_plugin.h"
#include "file_selector_plugin.h"
#include "hot_key_plugin.h"
#include "native_extensions_plugin.h"
#include "object_database_plugin.h"
#include "permissions_plugin.h"
#include "runtime_redist_plugin.h"
#include "screen_info_plugin.h"
#include "sqlite_plugin.h"
#include "system_tray_plugin.h"
#include "system_volume_plugin.h"
#include "timezone_plugin.h"
#include "url_launcher_plugin.h"
#include "web_view_plugin.h"
#include "window_effects_plugin.h"
#include "window_manager_plugin.h"

// The calls run one after another on the caller's thread, so a slow registration delays the first
// frame. No result is checked, so a plug-in that cannot start has to deal with that itself. The
// list runs again whenever EngineWindow::OnCreate gets this far, not once per process.
void RegisterPlugins(PluginRegistry *registry) {
    // The name is plain text that the compiler does not compare with the function beside it, so a
    // new entry needs both kept in step.
    RegisterAppLinksPlugin(registry->registrarForPlugin(QStringLiteral("AppLinksPlugin")));
    RegisterBatteryPlugin(registry->registrarForPlugin(QStringLiteral("BatteryPlugin")));
    RegisterConnectivityPlugin(registry->registrarForPlugin(QStringLiteral("ConnectivityPlugin")));
    RegisterEmojiPickerPlugin(registry->registrarForPlugin(QStringLiteral("EmojiPickerPlugin")));
    RegisterFileSelectorPlugin(registry->registrarForPlugin(QStringLiteral("FileSelectorPlugin")));
    RegisterWindowEffectsPlugin(registry->registrarForPlugin(QStringLiteral("WindowEffectsPlugin")));
    RegisterWebViewPlugin(registry->registrarForPlugin(QStringLiteral("WebViewPlugin")));
    RegisterTimezonePlugin(registry->registrarForPlugin(QStringLiteral("TimezonePlugin")));
    RegisterSystemVolumePlugin(registry->registrarForPlugin(QStringLiteral("SystemVolumePlugin")));
    RegisterHotKeyPlugin(registry->registrarForPlugin(QStringLiteral("HotKeyPlugin")));
    RegisterEngineContextPlugin(registry->registrarForPlugin(QStringLiteral("EngineContextPlugin")));
    RegisterRuntimeRedistPlugin(registry->registrarForPlugin(QStringLiteral("RuntimeRedistPlugin")));
    RegisterObjectDatabasePlugin(registry->registrarForPlugin(QStringLiteral("ObjectDatabasePlugin")));
    RegisterPermissionsPlugin(registry->registrarForPlugin(QStringLiteral("PermissionsPlugin")));
    RegisterScreenInfoPlugin(registry->registrarForPlugin(QStringLiteral("ScreenInfoPlugin")));
    RegisterSqlitePlugin(registry->registrarForPlugin(QStringLiteral("SqlitePlugin")));
    RegisterNativeExtensionsPlugin(registry->registrarForPlugin(QStringLiteral("NativeExtensionsPlugin")));
    RegisterSystemTrayPlugin(registry->registrarForPlugin(QStringLiteral("SystemTrayPlugin")));
    RegisterUrlLauncherPlugin(registry->registrarForPlugin(QStringLiteral("UrlLauncherPlugin")));
    RegisterWindowManagerPlugin(registry->registrarForPlugin(QStringLiteral("WindowManagerPlugin")));
}
