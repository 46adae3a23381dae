/*
 * Registers the service that reports whether SQLite is available.
 */
#pragma once

class PluginRegistrar;

void RegisterSqlitePlugin(PluginRegistrar *registrar);
