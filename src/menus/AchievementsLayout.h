#pragma once
// The achievements screen ("LayoutAchievements"): the layout file holds one
// row per achievement, named "a" + its id, which the screen fills with the
// name, the description and the picture (the lock picture until won); a
// progress line counts the won ones; "reset" clears them all after a
// question. Touching a row opens the achievement box, which for a won
// achievement may share it on the networks the player checks.
//
// Boxes are told apart by their tag: 0 is the reset question, 1 + k the box
// of the k-th achievement in the manager's order. The screen owns the
// achievement box; it holds one picture reference per filled row while shown.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/EventListener.h"
#include "ui/DialogDelegate.h"
#include "ui/Layout.h"
#include "ui/YButton.h"

struct Achievement;
class AchievementsMng;
class Label;
class ScalingImage;
class YMessageBox;
struct SocialShareInfo;

class AchievementsLayout : public Layout, public DialogDelegate, public EventListener, public YButtonDelegate {
public:
    static constexpr char kLockPicture[] = "/achievements/lock_achievement.png";
    static constexpr char kBoxLayout[] = "/message_box/message_box_achievement.xml";
    static constexpr char kProgressKey[] = "ACHIEVEMENTS_PROGRESS";
    // The longest progress line, in bytes.
    static constexpr size_t kMaxProgressBytes = 1023;

    AchievementsLayout();
    ~AchievementsLayout() override;

    void enter() override;
    void leave() override;
    // "reset" with a parameter asks first; "goto_game_center" announces the
    // platform's screen.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    bool onEvent(Event* event) override;
    void buttonClicked(YButton* button) override;

    // The rows, their pictures, the progress line and "reset".
    void fillList();

    // The progress line: the translated format's two texts filled with the
    // won count in a colour run of the word and the total, bounded.
    static std::string progressLine(const std::string& format, uint32_t color, size_t won, size_t total);
    // The share record of an achievement for a network.
    static SocialShareInfo shareRecord(const Achievement& achievement, const std::string& network);

    YMessageBox* achievementBox() const { return m_box.get(); }
    const std::string& boxIconPath() const { return m_boxIconPath; }
    // The picture path of each filled row's achievement.
    std::map<std::string, std::string> iconPaths() const;

private:
    AchievementsMng* manager() const;
    // The achievement with the tag, by its place in the manager's order.
    Achievement* achievementOfTag(int32_t tag) const;
    int32_t tagOf(const Achievement* achievement) const;
    void releaseIcons();
    void share(const Achievement& achievement, const std::vector<std::string>& networks);

    Label* m_percentLabel = nullptr;
    uint32_t m_countColor = 0xFFFFFFFFu;
    std::string m_boxIconPath;
    std::map<std::string, std::pair<std::string, ScalingImage*>> m_icons;
    std::unique_ptr<YMessageBox> m_box;
};
