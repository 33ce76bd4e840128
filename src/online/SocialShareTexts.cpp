/*
 * Builds the records and texts the game hands to the social request queue. A reaction's names are
 * looked up as display texts, put into a translated template and cut to kMaxShareTextBytes, then
 * packed with the featured result's picture and a share link. The story builders write a small
 * JSON object holding an action and one parameter that points at an object page on the configured
 * site. The post functions queue those stories, and the score, under the facebook network. No
 * state is kept between calls: each post becomes one queued request.
 */
#include "online/SocialShareTexts.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "core/GlobalConstants.h"
#include "core/TextSource.h"
#include "game/ReactionInfo.h"
#include "media/Localization.h"
#include "online/social/SocialRequestQueue.h"
#include "utils/Placeholders.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "utils/Utf8.h"
#include "utils/json/JsonDocument.h"
#include "utils/ofLog.h"

#include <cctype>

namespace {

// The network name given to every facebook record here, and compared against in shareReaction.
const char kFacebook[] = "facebook";

// Every name shown to a network passes through here: it is translated by lookupText, then
// stripBreakMarks is applied to the result.
std::string displayText(const std::string& name) { return stripBreakMarks(lookupText(name)); }

// Object ids in a story query carry no blanks, so "Fire Water" becomes "Fire_Water".
std::string blanksToUnderscores(std::string name) {
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

// Steps one to four of the long share texts: the template with the names in
// its "{k}" and the player's stand-in name in its "%s".
std::string makeLongText(const LogicReactionInfo& reaction) {
    // SOCIAL_TEMPLATE_4 serves every reaction with no result or several results; only a reaction
    // with exactly one result draws from templates 0 to 3.
    const char* key = LocKey::SOCIAL_TEMPLATE_4;
    if (reaction.result.size() == 1) {
        static const char* const oneResult[] = {LocKey::SOCIAL_TEMPLATE_0, LocKey::SOCIAL_TEMPLATE_1,
                                                LocKey::SOCIAL_TEMPLATE_2, LocKey::SOCIAL_TEMPLATE_3};
        // The mask keeps the low two bits, an index from 0 to 3; for example 13 & 3 = 1 picks
        // SOCIAL_TEMPLATE_1.
        key = oneResult[rand15() & 3];
    }
    // The template's own "%s" is filled before the names go in, so a "%" in
    // a name is never read as a directive.
    const std::string format = displayText(key);
    const std::string named = formatPrintfPlaceholders(format, {displayText("SOCIAL_USERNAME_DUMMY")});
    // The names fill "{1}" onward in order, inputs first and the joined results last, and the
    // whole text is then cut to kMaxShareTextBytes.
    return utf8Prefix(formatPlaceholders(named, reactionDisplayNames(reaction)), kMaxShareTextBytes);
}

// The configured maker site, then the open graph path, then the query, ending for example in
// "?type=element&id=Fire_Water".
std::string objectPage(const std::string& query) {
    return shareAddress(ConfigKey::maker_site_url) + Endpoint::openGraphObjectPath + "?" + query;
}

// Writes {"action": action, "params": {member: page}}, where the member names the kind of object
// the page describes.
std::string story(const std::string& action, const std::string& member, const std::string& query) {
    JsonDocument document("{}");
    document.addChild("action", JSON_STRING).setString(action);
    document.addChild("params", JSON_OBJECT).addChild(member, JSON_STRING).setString(objectPage(query));
    return document.write();
}

// A story is queued as an "opengraph" record whose text is the JSON itself; it has no picture and
// no link.
void queueStory(const std::string& text) {
    SocialShareInfo record;
    record.network = kFacebook;
    record.action = "opengraph";
    record.text = text;
    SocialRequestQueue::instance()->request(record);
}

}  // namespace

// For results "a" and "b" where only "b" is flagged, this gives "b"; with neither flagged, it
// gives "a".
std::string pickFeaturedResult(const LogicReactionInfo& reaction) {
    const std::vector<std::string>& names = reaction.result.names();
    for (const std::string& name : names)
        if (reaction.result.resultFlag(name)) return name;
    return names.empty() ? std::string() : names.front();
}

// For inputs "x", "y" and results "p", "q" this gives {X, Y, "P, Q"}. The last entry is always
// present, even when empty, so the vector holds one more entry than there are inputs.
std::vector<std::string> reactionDisplayNames(const LogicReactionInfo& reaction) {
    std::vector<std::string> names;
    for (const std::string& input : reaction.source.names()) names.push_back(displayText(input));
    std::string results;
    for (const std::string& result : reaction.result.names()) {
        if (!results.empty()) results += ", ";
        results += displayText(result);
    }
    names.push_back(results);
    return names;
}

SocialShareInfo makeShareText(const LogicReactionInfo& reaction) {
    return SocialShareInfo(kFacebook, makeLongText(reaction), elementImagePath(pickFeaturedResult(reaction)),
                           makeShareLink());
}

// Unlike the facebook record, this one carries no share link.
SocialShareInfo makeWinShareText(const LogicReactionInfo& reaction, const std::string& network) {
    return SocialShareInfo(network, makeLongText(reaction), elementImagePath(pickFeaturedResult(reaction)),
                           std::string());
}

SocialShareInfo makeTweetText(const LogicReactionInfo& reaction, const std::string& network) {
    const std::vector<std::string> names = reactionDisplayNames(reaction);
    // The short template takes three "%s", filled from the first three entries; with fewer than
    // two inputs there are not enough entries, and the empty record returned is dropped by
    // shareReaction.
    if (names.size() < 3) {
        logMessage(OF_ERROR, "reaction parsed wrong");
        return SocialShareInfo();
    }
    const std::string text = formatPrintfPlaceholders(displayText("SOCIAL_TWITTER_TEMPLATE"),
                                                      {names[0], names[1], names[2]});
    return SocialShareInfo(network, utf8Prefix(text, kMaxShareTextBytes),
                           elementImagePath(pickFeaturedResult(reaction)), makeShareLink());
}

std::string openGraphDiscoverStory(const std::string& element) {
    return story("pellix-morv:discover_elements", "element", "type=element&id=" + blanksToUnderscores(element));
}

std::string openGraphCompleteStory(const std::string& type, const std::string& id) {
    return story("pellix-morv:complete", type, "type=" + type + "&id=" + id);
}

std::string openGraphAchievementStory(const std::string& id) {
    return story("achievements", "achievement", "type=game.achievement&id=" + id);
}

void shareReaction(const std::string& network, const LogicReactionInfo& reaction) {
    SocialShareInfo record;
    // twitter and googleplus share the short text; any other network name leaves the record empty.
    if (network == "twitter" || network == "googleplus") {
        record = makeTweetText(reaction, network);
    } else if (network == kFacebook) {
        record = makeShareText(reaction);
    } else if (network == "ms_share") {
        record = makeWinShareText(reaction, network);
    }
    // An empty network means either an unknown network or a reaction makeTweetText could not tell,
    // and nothing is queued.
    if (record.network.empty()) return;
    SocialRequestQueue::instance()->request(record);
}

// The score travels as text in value, with no text field and no picture.
void postScore(uint32_t score) {
    SocialShareInfo record;
    record.network = kFacebook;
    record.action = "score";
    record.value = std::to_string(score);
    SocialRequestQueue::instance()->request(record);
}

void postOpenGraphDiscover(const std::string& element) { queueStory(openGraphDiscoverStory(element)); }

void postOpenGraphComplete(const std::string& type, const std::string& id) {
    queueStory(openGraphCompleteStory(type, id));
}

void postOpenGraphAchievement(const std::string& id) { queueStory(openGraphAchievementStory(id)); }
