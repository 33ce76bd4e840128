/*
 * Builds the share link and the picture addresses from the settings, the device and the text
 * language on each call. Without a device or settings the parts they give are empty, so the
 * addresses still form.
 */
#include "online/social/ShareLinks.h"

#include <cctype>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "core/GlobalConstants.h"
#include "core/TextSource.h"
#include "utils/StringUtils.h"

namespace {

std::string shortGameId() {
    Device* device = getDevice();
    // Empty without a device, which leaves an empty folder in the element path.
    return device ? device->getShortGameID() : std::string();
}

std::string languageFolder() {
    TextSource* texts = textSource();
    // Lowercased, so the fallback "EN" gives the folder "en".
    return toLower(texts ? texts->textLanguage() : std::string("EN"));
}

}  // namespace

std::string shareAddress(const char* settingKey) {
    Config* config = appConfig();
    std::string address = config ? config->getString(settingKey) : std::string();
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

std::string makeShareLink() {
    Device* device = getDevice();
    std::string link = shareAddress(ConfigKey::social_app_page_url) + "?post_type=";
    // Without a device the link ends at "?post_type=".
    if (!device) return link;
    // Worked: short id "ab", platform "IOS" and game type "Free" give "?post_type=ab_ios_free".
    return link + device->getShortGameID() + "_" + toLower(device->getPlatform()) + "_" +
           toLower(getGameTypeName(*device));
}

std::string elementImagePath(const std::string& element) {
    std::string file;
    file.reserve(element.size());
    for (char c : element)
        file += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return shareAddress(ConfigKey::share_image_host_url) + "/" + shortGameId() + Endpoint::elementImagesPath +
           languageFolder() + "/" + file + ".png";
}

std::string achievementImagePath(const std::string& id) {
    Device* device = getDevice();
    // Without a device the segment is empty and the path reads ".../" + "/achievements/".
    const std::string game = device ? device->getShortGameID() + device->getShortGameIDSuffix() : std::string();
    return shareAddress(ConfigKey::share_image_host_url) + "/" + game + "/achievements/" + id + ".png";
}
