/*
 * Makes the log's reaction rows and handles clicks on them. Each reaction becomes a
 * ReactionLogItem, loaded from the item file when one is set, filled, and given this widget as
 * delegate. A click on a row opens a yes/no share box, but only when sharingOffered allows it and
 * box services exist. The box is created on the first click and reused, and awaitingAnswer stops a
 * second click from opening it again.
 */
#include "screens/ReactionLogWidget.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "online/MessageBoxShareReaction.h"
#include "screens/ReactionLogItem.h"
#include "shop/BoxServices.h"
#include "utils/StringUtils.h"

namespace {

// This build sells through Steam, where sharing from the log is not offered.
bool sharingOffered() {
    // Sharing is refused without config or device, when the config hides social networks, or when
    // the device supports neither network; only then is the store checked.
    Config* config = appConfig();
    Device* device = getDevice();
    if (!config || !device) return false;
    if (config->getBool(ConfigKey::social_net_config_hidden)) return false;
    if (!device->hasFacebookSupport() && !device->hasTwitterSupport()) return false;
    return toLower(device->getStore()) != "steam";
}

} // namespace

ReactionLogWidget::ReactionLogWidget() = default;

ReactionLogWidget::~ReactionLogWidget() = default;

void ReactionLogWidget::addReactionItem(const LogicReactionInfo* reaction) {
    if (!reaction) return;
    auto* row = new ReactionLogItem(*reaction);
    if (!getReactionItemFile().empty()) row->loadFromFile(getReactionItemFile());
    // The row has its press effects turned off.
    row->setFlags(row->getFlags() & ~YButton::kFlagPressEffects);
    row->setOwned(true);
    // The row is filled and delegated before it is attached at layer 100 and entered.
    bindItem(row, *reaction);
    addChild(row, 100, false);
    row->enter();
}

void ReactionLogWidget::bindItem(BaseReactionLogItem* item, const LogicReactionInfo& reaction) {
    if (!item) return;
    item->fill(reaction);
    item->setDelegate(this);
}

MessageBoxShareReaction* ReactionLogWidget::getShareBox() const { return m_shareBox.get(); }

void ReactionLogWidget::buttonClicked(YButton* button) {
    // Clicks from buttons that aren't ReactionLogItem rows are ignored.
    auto* row = dynamic_cast<ReactionLogItem*>(button);
    if (!row || !sharingOffered()) return;
    BoxServices* boxes = boxServices();
    if (!boxes) return;
    // One box for the list's whole life, filled with the clicked reaction.
    if (!m_shareBox) {
        m_shareBox = std::make_unique<MessageBoxShareReaction>();
        m_shareBox->enter();
    }
    // The reaction and an empty share text are set on every click, even while an answer is
    // awaited.
    m_shareBox->setReaction(row->getReaction());
    m_shareBox->setShareText(std::string());
    // Already waiting for an answer: it shows the new reaction instead.
    if (m_shareBox->awaitingAnswer) return;
    m_shareBox->awaitingAnswer = true;
    MessageBoxShareReaction* box = m_shareBox.get();
    // The box is passed both as the box to fill and as the second argument, with the yes and no
    // labels.
    boxes->fillMessageBox(box, box, 0, std::string(), "MESSAGEBOX_YES", "MESSAGEBOX_NO");
}
