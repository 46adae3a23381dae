#pragma once

#include <QString>

// Makes a program the current user's handler of a URL scheme, the way XDG
// desktops look handlers up: a desktop entry
// $XDG_DATA_HOME/applications/<scheme>-url-handler.desktop that opens the
// link with the program, and the default for x-scheme-handler/<scheme> in
// $XDG_CONFIG_HOME/mimeapps.list. Both files are rewritten whole at every
// call, so a moved program is found again; other entries of mimeapps.list
// are kept as they were.
namespace UrlSchemeRegistration {

// The desktop entry's file name for `scheme`.
QString desktopFileName(const QString &scheme);

// The Exec value that starts `executablePath` with the link: the path as one
// quoted argument (escaped as the desktop entry format asks), then %u.
// "" when the path cannot be written safely (control characters, relative).
QString execLine(const QString &executablePath);

// Writes both files; false when the scheme or path is unusable or a file
// could not be written.
bool registerScheme(const QString &scheme, const QString &executablePath);

// The launcher entry of the program: $XDG_DATA_HOME/applications/tarvo.desktop
// (shown in application menus, unlike the scheme handler's entry) and its
// icon copied to $XDG_DATA_HOME/icons/hicolor/256x256/apps/tarvo.png, the name
// that the window and notifications use. Written at every start, so a moved
// program is found again; false when the path is unusable or a file could
// not be written.
bool registerLauncher(const QString &executablePath, const QString &iconFile);

// The text of mimeapps.list after making `desktopFile` the default for
// `mimeType` (exposed for tests).
QString withDefaultApplication(const QString &mimeappsText, const QString &mimeType, const QString &desktopFile);

} // namespace UrlSchemeRegistration
