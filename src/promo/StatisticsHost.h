#pragma once
// What the statistics need of the running game that the layers below the
// shell cannot see: progress, goods, the language and the objects some events
// carry. The application answers; tests give a small one of their own. Every
// answer is read on the thread that queues the statistic.

#include <cstdint>
#include <string>

class EventParameter;

class StatisticsHost {
public:
    virtual ~StatisticsHost() = default;

    // --- The queue's common parameters ---

    // The current language code; false while no localisation exists.
    virtual bool currentLanguage(std::string& code) = 0;
    // The elements the opened-elements registry holds.
    virtual uint32_t openedElementCount() = 0;
    virtual std::string currentGameName() = 0;
    // The goods as one compact JSON object of quantities.
    virtual std::string goodsJson() = 0;

    // --- What the event mapping reads ---

    // 1 after a push notification's launch parameters, 2 a local
    // notification, anything else none.
    virtual int launchSource() = 0;
    // The current game's (opened, total); false without a current game.
    virtual bool currentGameProgress(uint32_t& opened, uint32_t& total) = 0;
    // The opened elements of the whole main chain, start elements included.
    virtual uint32_t discoveredElementCount() = 0;
    // The player's id on a social network; empty when it has none.
    virtual std::string socialUserId(const std::string& network) = 0;

    // Objects an event carries. Each answers false unless the parameter holds
    // an object of the named kind, or the sender is one of the program's
    // live objects of that kind (senders carry no kind, so they are only
    // compared, never read, before they are found).
    virtual bool gameTypeOf(const EventParameter& parameter, std::string& type) = 0;
    virtual bool goodNameOf(const EventParameter& parameter, std::string& name) = 0;
    virtual bool bonusPackJsonOf(const EventParameter& parameter, std::string& json) = 0;
    virtual bool achievementNameOf(const EventParameter& parameter, std::string& name) = 0;
    virtual bool senderGoodName(void* sender, std::string& name) = 0;
    virtual bool senderScreenName(void* sender, std::string& name) = 0;
    // The episode of the game that sent the event ("main_game_1").
    virtual bool senderGameEpisode(void* sender, std::string& name) = 0;
};
