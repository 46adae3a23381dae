/*
 * Declares the call that adds the object database service to a registrar.
 */
#pragma once

class PluginRegistrar;

void RegisterObjectDatabasePlugin(PluginRegistrar *registrar);
