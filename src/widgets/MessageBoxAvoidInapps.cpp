#include "widgets/MessageBoxAvoidInapps.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "ui/UiServices.h"
#include "utils/StringUtils.h"

const char* const MessageBoxAvoidInapps::kLayout = "/message_box/message_box_avoid_inapps.xml";

MessageBoxAvoidInapps::MessageBoxAvoidInapps(const std::string& layoutPath) : YMessageBox(layoutPath) {}

void MessageBoxAvoidInapps::enter() {
    YMessageBox::enter();
    Config* config = appConfig();
    const std::string language = config ? toLower(config->getString(ConfigKey::options_language)) : std::string();
    // Korean and Japanese lines run longer at the same size.
    const float scale = language == "ko" || language == "ja" ? 0.7f : 0.85f;
    for (const char* name : {"text1", "text2", "text3"})
        if (Widget* text = findChild(name, true)) text->setScale(scale);
    setButtonDelegate(this, true);
}

void MessageBoxAvoidInapps::buttonClicked(YButton* button) {
    if (!button || isDismissing()) return;
    if (button->getName() == "yes") {
        if (Config* config = appConfig())
            config->setBool(ConfigKey::steam_inapp_enable, !config->getBool(ConfigKey::steam_inapp_enable));
        // Screens built with the old setting go; never in the middle of a
        // screen change, which the application's purge refuses.
        if (UiServices* screens = uiServices()) screens->purgeUnusedLayouts();
    }
    cancel();
}
