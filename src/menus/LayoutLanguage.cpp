/*
 * Runs the language screen. Entering reads the stored code into both the current and the chosen
 * code and marks it. Each button click only moves the mark and the chosen code. "language_change"
 * compares the two codes and either asks for confirmation or goes straight back. When the box
 * closes with its left button, the choice is stored, the texts are reloaded and unused layouts are
 * purged; every close of the box then goes back.
 */
#include "menus/LayoutLanguage.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "menus/MenuServices.h"
#include "shop/BoxServices.h"
#include "ui/UiServices.h"
#include "ui/YMessageBox.h"

namespace {
constexpr const char* kField = "field";
}

LayoutLanguage::LayoutLanguage() = default;

void LayoutLanguage::enter() {
    Layout::enter();
    if (Widget* field = findChild(kField, false)) field->setButtonDelegate(this, false);
    Config* config = appConfig();
    // Without a config the current code is empty, so any marked language counts as a change.
    m_currentLanguage = config ? config->getString(ConfigKey::options_language) : std::string();
    showLanguage(m_currentLanguage);
}

void LayoutLanguage::showLanguage(const std::string& code) {
    m_chosenLanguage = code;
    markLanguageButton(findChild(kField, false), code);
}

void markLanguageButton(Widget* container, const std::string& buttonName) {
    if (!container) return;
    for (Widget* child : container->getChildren()) {
        if (!dynamic_cast<YButton*>(child)) continue;
        const bool on = child->getName() == buttonName;
        if (Widget* mark = child->findChild("ON", false)) mark->setVisible(on);
        if (Widget* mark = child->findChild("OFF", false)) mark->setVisible(!on);
    }
}

void LayoutLanguage::buttonClicked(YButton* button) {
    if (button) showLanguage(button->getName());
}

bool LayoutLanguage::handleCommand(const std::string& name, const std::vector<std::string>&) {
    if (name != "language_change") return false;
    BoxServices* boxes = boxServices();
    UiServices* screens = uiServices();
    // Without either service the command still counts as handled, though nothing is shown.
    if (!boxes || !screens) return true;
    if (m_chosenLanguage != m_currentLanguage)
        boxes->showMessageBox(this, kConfirmBox, "MESSAGEBOX_LANG_CONFIRM", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    else
        screens->changeLayout("back", "crossfade");
    return true;
}

void LayoutLanguage::dialogDidClose(Dialog* dialog, int32_t) {
    UiServices* screens = uiServices();
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // The left button is the yes answer offered in handleCommand; any other result leaves the
    // language as it was.
    if (box && box->result == YMessageBox::kLeft) {
        storeLanguageChoice(this, m_chosenLanguage);
        applyStoredLanguage();
        if (screens) screens->purgeUnusedLayouts();
    }
    if (screens) screens->changeLayout("back", "crossfade");
}

void storeLanguageChoice(void* sender, const std::string& code) {
    Config* config = appConfig();
    if (!config) return;
    // The old code is read before the store below, so the event carries both codes, for example
    // "en->de".
    const std::string change = config->getString(ConfigKey::options_language) + "->" + code;
    sendEventByName(event_change_language, sender, EventParameter::fromText(change));
    config->setString(ConfigKey::options_language, code);
}

void applyStoredLanguage() {
    if (MenuServices* menus = menuServices()) {
        menus->collectGlyphs();
        menus->loadQuotes();
        menus->createSmallFont();
    }
}
