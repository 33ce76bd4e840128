#pragma once
// What the game gives the social network: the share texts of a reaction per
// network with their picture and link, the score, and the stories of a
// discovered element, a completed episode and an unlocked achievement. Each
// builder that posts queues its record on the social request queue with no
// callback; a network without a handler queues nothing.
//
// Translations are never used as formats: "{1}", "{2}", "{3}" and the one
// "%s" (or the short text's three) are filled from argument vectors, so what
// an element's name holds stays text, and every text is bounded.

#include "online/social/ShareLinks.h"
#include "online/social/SocialHandler.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LogicReactionInfo;

// The longest share text, in bytes.
constexpr size_t kMaxShareTextBytes = 511;

// The first flagged result, else the first result; empty without results.
std::string pickFeaturedResult(const LogicReactionInfo& reaction);
// The inputs' display texts, then the results' joined with ", ".
std::vector<std::string> reactionDisplayNames(const LogicReactionInfo& reaction);

// The share records; an empty record when the reaction cannot be told.
SocialShareInfo makeShareText(const LogicReactionInfo& reaction);
SocialShareInfo makeTweetText(const LogicReactionInfo& reaction, const std::string& network);
SocialShareInfo makeWinShareText(const LogicReactionInfo& reaction, const std::string& network);

// The stories' JSON texts.
std::string openGraphDiscoverStory(const std::string& element);
std::string openGraphCompleteStory(const std::string& type, const std::string& id);
std::string openGraphAchievementStory(const std::string& id);

// Queued posts.
void shareReaction(const std::string& network, const LogicReactionInfo& reaction);
void postScore(uint32_t score);
void postOpenGraphDiscover(const std::string& element);
void postOpenGraphComplete(const std::string& type, const std::string& id);
void postOpenGraphAchievement(const std::string& id);
