/*
 * Declares the call that adds the permissions service to a registrar.
 */
#pragma once

class PluginRegistrar;

void RegisterPermissionsPlugin(PluginRegistrar *registrar);
