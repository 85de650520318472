#pragma once

#include <QString>

namespace wd {

// The program's name as data ("WDomvar"), whatever the binary is called:
// settings applications, access keys and session marks are built from it.
QString appName();
// "major.minor.patch" of this build.
QString appVersion();
int appVersionMajor();
int appVersionMinor();
int appVersionRevision();

} // namespace wd
