#include "online/MessageBoxShareReaction.h"

#include "core/GlobalConstants.h"
#include "utils/ofLog.h"
#include "menus/BaseReactionLogItem.h"

MessageBoxShareReaction::MessageBoxShareReaction() : YMessageBox(FileName::shareReactionBox) {}

MessageBoxShareReaction::~MessageBoxShareReaction() = default;

BaseReactionLogItem* MessageBoxShareReaction::getReactionLine() const {
    return dynamic_cast<BaseReactionLogItem*>(const_cast<MessageBoxShareReaction*>(this)->findChild("reaction_line", true));
}

void MessageBoxShareReaction::enter() {
    YMessageBox::enter();
    if (BaseReactionLogItem* line = getReactionLine()) line->fill(m_reaction);
}

void MessageBoxShareReaction::setReaction(const LogicReactionInfo& reaction) {
    m_reaction = reaction;
    if (BaseReactionLogItem* line = getReactionLine()) line->fill(m_reaction);
}

void MessageBoxShareReaction::dialogDidClose(Dialog* dialog, int32_t /*tag*/) {
    if (dialog != this) return;
    awaitingAnswer = false;
    if (result != kLeft) return;
    // No social network client exists in this build, so the choice is only
    // recorded in the log.
    logMessage(OF_NOTICE, "MessageBoxShareReaction: no social network to share %s on",
               m_reaction.toString().c_str());
}
