#pragma once
// How far a saved game has come, as the cloud dialogs show it: one line each
// for the main game, the quests and the puzzles ("12 elements found in the
// main game"), in the labels "main_game", "quests" and "puzzles" of its
// layout. A negative count shows the question-mark line.

#include "online/ICloudSyncProgressLabel.h"

#include <string>

class PKCloudSyncProgressLabel : public ICloudSyncProgressLabel {
public:
    void setCounts(const CloudSyncCounts& counts) override;
    // Fills the lines from the stored counts. The children are plain labels
    // with nothing to load, so the widget's own entering is not repeated.
    void enter() override;

    // One line: the count, its counted word and the category's text.
    static std::string countText(int32_t count, const std::string& categoryKey);

    const CloudSyncCounts& counts() const { return m_counts; }

private:
    void fill();
    // The named label gets the text and shows; nothing without that label.
    void setChildText(const std::string& name, const std::string& text);

    CloudSyncCounts m_counts;
};
