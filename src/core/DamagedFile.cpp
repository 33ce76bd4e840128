/*
 * Logs a damaged file and writes its text beside it as "<path>.broken" through the installed
 * device; the result tells the owner whether it may now overwrite the file.
 */
#include "core/DamagedFile.h"

#include "core/Device.h"
#include "utils/ofLog.h"

bool setAsideDamagedFile(const std::string& path, const std::string& text, const std::string& what,
                         const std::string& damage, const std::string& outcome) {
    const std::string aside = path + ".broken";
    logMessage(OF_ERROR, "%s %s %s; it is kept as %s and %s", what.c_str(), path.c_str(), damage.c_str(),
               aside.c_str(), outcome.c_str());
    if (text.empty()) return true;
    Device* device = getDevice();
    // Fails when no device is installed or the path is empty, since an empty path would name the
    // copy just ".broken".
    if (device && !path.empty() && device->writeDocument(aside, text)) return true;
    logMessage(OF_ERROR, "Could not keep %s as %s; it stays as it is until there is new progress", path.c_str(),
               aside.c_str());
    return false;
}
