/*
 * Registers the service that reports whether the system time zone is known.
 */
#pragma once

class PluginRegistrar;

void RegisterTimezonePlugin(PluginRegistrar *registrar);
