#include "platform/app_info.h"

#include "version.h"

namespace wd {

QString appName() { return QString::fromLatin1(build::AppName); }
QString appVersion() { return QString::fromLatin1(build::Version); }
int appVersionMajor() { return build::VersionMajor; }
int appVersionMinor() { return build::VersionMinor; }
int appVersionRevision() { return build::VersionPatch; }

} // namespace wd
