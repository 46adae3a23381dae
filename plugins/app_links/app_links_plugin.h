#pragma once

#include <QString>

class PluginRegistrar;

// Registers the app-link stream and starts listening for hand-overs from
// later starts of the program (the instance lock must be held already).
void RegisterAppLinksPlugin(PluginRegistrar *registrar);

namespace AppLinks {

// Folder private to the current user that holds the instance lock and the
// hand-over socket: $XDG_RUNTIME_DIR/tarvo, or /tmp/tarvo-<uid> (mode 0700).
QString instanceDir();

// Takes the per-user instance lock for the life of the process. False when
// another instance holds it.
bool ClaimInstance();

// Hands `link` to the running instance, which raises its window and puts the
// link on its app-link stream. Waits at most timeoutMs for the instance to
// accept; true when the link was delivered.
bool SendAppLink(const QString &link, int timeoutMs = 3000);

} // namespace AppLinks
