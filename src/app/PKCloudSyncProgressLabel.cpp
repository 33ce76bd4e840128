/*
 * Turns the stored cloud-sync counts into three localized lines. Both setCounts and enter fill
 * them, so the labels show m_counts whichever call comes first.
 */
#include "app/PKCloudSyncProgressLabel.h"

#include "media/Localization.h"
#include "ui/Label.h"

std::string PKCloudSyncProgressLabel::countText(int32_t count, const std::string& categoryKey) {
    const std::string category = Localization::textFor(categoryKey);
    // With a negative count no number is shown. For example, -1 gives "? " plus the
    // MESSAGEBOX_CLOUD_ELEMENTS text plus the category, while 12 gives "12 " plus the counted word
    // for 12 plus the category.
    if (count < 0) return "? " + Localization::textFor("MESSAGEBOX_CLOUD_ELEMENTS") + " " + category;
    return std::to_string(count) + " " + Localization::countText(count, "ELEMENTS") + " " + category;
}

void PKCloudSyncProgressLabel::setCounts(const CloudSyncCounts& counts) {
    m_counts = counts;
    fill();
}

void PKCloudSyncProgressLabel::enter() { fill(); }

void PKCloudSyncProgressLabel::fill() {
    setChildText("main_game", countText(m_counts.mainGame, "MESSAGEBOX_CLOUD_MAIN_GAME_ELEMENTS"));
    setChildText("quests", countText(m_counts.quests, "MESSAGEBOX_CLOUD_QUESTS_ELEMENTS"));
    setChildText("puzzles", countText(m_counts.puzzles, "MESSAGEBOX_CLOUD_PUZZLES_ELEMENTS"));
}

void PKCloudSyncProgressLabel::setChildText(const std::string& name, const std::string& text) {
    auto* label = dynamic_cast<Label*>(findChild(name, true));
    if (!label) return;
    label->setText(false, text);
    label->setVisible(true);
}
