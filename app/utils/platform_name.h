#pragma once

#include <QString>

#include "device_info.h"

// The platform name this desktop build sends and matches: device reports,
// error reports, theme and settings-row platform filters. It stays
// "windows" on the wire and in filters, as servers and theme files expect.
inline QString tarvoPlatformName() { return QString::fromLatin1(kTarvoPlatformName); }
