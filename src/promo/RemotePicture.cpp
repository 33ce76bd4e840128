/*
 * Checks and names the files of pictures downloaded from a web address, stores them, and posts
 * main-thread work that is dropped once its owner is gone. pictureFileName is the filter that
 * pictureFilePath and storePicture use for every stored name.
 */
#include "promo/RemotePicture.h"

#include "core/AppServices.h"
#include "core/Device.h"
#include "core/HttpTransport.h"
#include "core/LivenessToken.h"
#include "core/MainThreadQueue.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"

#include <cctype>
#include <cstdio>

bool isRemotePicture(const std::string& text) {
    return text.compare(0, 4, "http") == 0 && text.find("://") != std::string::npos;
}

namespace {

bool endsWith(const std::string& text, const char* tail) {
    const std::string end(tail);
    // The text must be longer than the tail, so ".png" alone is not taken.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string pictureFileName(const std::string& address) {
    const size_t slash = address.rfind('/');
    std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    if (name.empty() || name[0] == '.' || name.size() > 200) return std::string();
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '-' && c != '_' && c != '@' && c != '.') return std::string();
    }
    const std::string lower = toLower(name);
    if (!endsWith(lower, ".png") && !endsWith(lower, ".jpg")) return std::string();
    return name;
}

std::string pictureFilePath(const std::string& folder, const std::string& address) {
    const std::string name = pictureFileName(address);
    return name.empty() ? std::string() : joinPath(folder, name);
}

std::string scaledPictureName(const std::string& text, double contentScale) {
    // A NaN scale fails this test and keeps the text as it is.
    if (!(contentScale > 1.0)) return text;
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos) return text;
    char mark[32];
    std::snprintf(mark, sizeof mark, "@%lux", static_cast<unsigned long>(contentScale));
    return text.substr(0, dot) + mark + text.substr(dot);
}

bool storePicture(const char* owner, const std::string& folder, const std::string& address,
                  const std::string& body) {
    const std::string path = pictureFilePath(folder, address);
    if (path.empty()) {
        logMessage(OF_WARNING, "%s: picture \"%s\" has no plain picture name; not stored", owner,
                   httpUrlForLog(address).c_str());
        return false;
    }
    Device* device = getDevice();
    if (!device) return false;
    // The folder is made before the write, so the first download into it does not fail for want of
    // it.
    device->createDirectory(folder);
    if (device->writeCacheFile(path, body)) return true;
    logMessage(OF_ERROR, "%s: cannot store \"%s\"", owner, path.c_str());
    return false;
}

void logPictureDownloadFailed(const char* owner, const std::string& address, int status,
                              const std::string& reason) {
    std::string cause = "HTTP status " + std::to_string(status);
    if (!reason.empty()) cause += " (" + reason + ")";
    logMessage(OF_WARNING, "%s: %s failed: %s", owner, httpUrlForLog(address).c_str(), cause.c_str());
}

void postWhileAlive(const LivenessToken& alive, std::function<void()> task) {
    AppServices* services = appServices();
    if (!services) return;
    // The token is copied into the task and checked when the task runs on the main thread, not
    // when it is posted.
    services->getMainThreadQueue().post([alive, task = std::move(task)] {
        if (alive.isAlive()) task();
    });
}
