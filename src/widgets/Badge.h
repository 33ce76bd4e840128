#pragma once
// A small count picture on a button or an icon: one picture per count, from
// the "File" children of its layout element; a count beyond the last picture
// shows the last. "Badge" takes its counts from the events named in
// "events"; "EpisodeBadge" counts the games of its "game_type" marked new;
// "QuestProgressBadge" counts the tens of per cent the current game gained
// since its progress was last looked at.
//
//     <Badge events="e_new_count; e_other"> <File>badges/count1.png</File> <File>badges/count2.png</File> </Badge>
//
// A picture is held from the image cache only while it is shown.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "ui/YImage.h"

class Badge : public YImage, public EventListener {
public:
    Badge() = default;
    ~Badge() override;

    // The widget's attributes only (the badge has no picture of its own),
    // "events", and the "File" children.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Empty after every enter until a count arrives.
    void enter() override;
    // Gives the picture back and stops listening.
    void leave() override;
    // A count comes as an integer number (or an int32_t object); a parameter
    // of any other kind is ignored.
    bool onEvent(Event* event) override;

    // 0 or less shows nothing; n shows picture n, or the last one.
    virtual void setCount(int32_t count);

    int32_t getShownIndex() const { return m_shownIndex; }
    const std::vector<std::string>& getCountImages() const { return m_countImages; }
    const std::vector<std::string>& getEventNames() const { return m_eventNames; }

protected:
    void releaseShown();

    std::vector<std::string> m_countImages;
    int32_t m_shownIndex = -1;
    std::vector<std::string> m_eventNames;
};

// Counts the games of one type whose property "new" is a non-zero number,
// at enter and whenever one of its events arrives.
class EpisodeBadge : public Badge {
public:
    // After the badge's: "game_type".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    bool onEvent(Event* event) override;

    void recount();
    const std::string& getGameType() const { return m_gameType; }

private:
    std::string m_gameType;
};

// Shown only while the current game has gained ten per cent or more since
// the player last looked at its progress ("last_viewed_progress").
class QuestProgressBadge : public Badge {
public:
    void enter() override;
};
