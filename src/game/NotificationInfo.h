#pragma once
// One entry of the in-game notification log: a message (a localisation key,
// for the kinds with values a format with "%s" places), an icon, and an
// optional command run when the popup is clicked. The kinds with one to three
// values fill the message's places with their translated values. Records are
// owned by the NotificationMng that logs them.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ISerializable.h"
#include "game/ReactionInfo.h"

class NotificationInfo : public TimeHolder, public ISerializable {
public:
    // Every text empty, not shown, made now.
    NotificationInfo();
    // The click parameter is saved under its dictionary key when it has one.
    NotificationInfo(const std::string& msg, const std::string& icon, const std::string& clickCmd,
                     const std::string& clickParam);
    ~NotificationInfo() override = default;

    // The text shown to the player: without a localisation table the message
    // as it is; with one, its translation with the values filled in.
    std::string toString() const override { return text(); }
    virtual std::string text() const;
    // The record's element name in the save file.
    virtual std::string xmlName() const { return "Notification"; }

    // Children "Val1".."Val3" (the kinds with values), "Msg", "Icon",
    // "Shown", the click command's children when there is a command, "Time".
    bool save(TiXmlElement* element) override;
    bool load(const TiXmlElement* element) override;

    std::string msg;
    std::string icon;
    std::string clickCmd;
    // The parameter in full; layoutKey is its dictionary key ("" when none).
    std::string clickParam;
    std::string layoutKey;
    std::string clickHandler;
    bool shown = false;

protected:
    NotificationInfo(const std::string& msg, const std::string& icon);
    // The values in order; none for the plain kind.
    virtual std::vector<std::string> values() const { return {}; }
    virtual void saveValues(TiXmlElement*) const {}
    virtual void loadValues(const TiXmlElement*) {}
};

// A message with one value (an unlocked episode's name).
class NotificationInfo2 : public NotificationInfo {
public:
    NotificationInfo2() = default;
    NotificationInfo2(const std::string& msg, const std::string& value1, const std::string& icon);

    std::string xmlName() const override { return "Notification2"; }

    std::string val1;

protected:
    std::vector<std::string> values() const override { return {val1}; }
    void saveValues(TiXmlElement* element) const override;
    void loadValues(const TiXmlElement* element) override;
};

// A message with two values (goods rewarded for a game).
class NotificationInfo3 : public NotificationInfo {
public:
    NotificationInfo3() = default;
    NotificationInfo3(const std::string& msg, const std::string& value1, const std::string& value2,
                      const std::string& icon);

    std::string xmlName() const override { return "Notification3"; }

    std::string val1;
    std::string val2;

protected:
    std::vector<std::string> values() const override { return {val1, val2}; }
    void saveValues(TiXmlElement* element) const override;
    void loadValues(const TiXmlElement* element) override;
};

// A message with three values; only ever read back from a save file.
class NotificationInfo4 : public NotificationInfo {
public:
    NotificationInfo4() = default;

    std::string xmlName() const override { return "Notification4"; }

    std::string val1;
    std::string val2;
    std::string val3;

protected:
    std::vector<std::string> values() const override { return {val1, val2, val3}; }
    void saveValues(TiXmlElement* element) const override;
    void loadValues(const TiXmlElement* element) override;
};
