#pragma once
// The steps every play screen takes when the player combines two elements,
// whatever the screen's own arrangement: which pair may react, what it gives,
// the three refusals, the message handed to the reaction screen and the
// feedback of a pair that gives nothing. The screens keep only their own
// parts (how the pair is picked, how a failed pair shakes). Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "game/ReactionInfo.h"
#include "utils/ofTypes.h"

class DialogDelegate;
class Game;

namespace combine {

// Most elements one group may hold, asked of the free-slot check.
inline constexpr int kGroupLimit = 10;
inline constexpr const char* kReactionElements = "REACTION_ELEMENTS";

// One picked element: its name and its image's frame as the message carries it.
struct Pick {
    std::string name;
    ofRectangle rect;
};

// The episode's parameter changes for the sources; empty without an episode
// or a definition.
std::vector<ReactionParamChange> parameterChanges(const Game& game, const ReactionSource& sources);

// Whether the pair may react. A pair done before is refused only while the
// good "disable_repetitions" is held, and never in the game types exempt
// from it; while that good is held a repeated pair flashes its status item,
// even where it is allowed. A refusal is told once (tellRepeatRefused).
bool mayReact(Game& game, const ReactionSource& sources);

// The box that tells, the first time only, that a known pair was refused
// because "no repeats" is on; the setting remembers that it was told.
inline constexpr const char* kRepeatRefusalTold = "no_repeats_refusal_told";
void tellRepeatRefused();

// The table's result for the sources when allowed; empty otherwise.
ReactionResult lookupResult(Game& game, const ReactionSource& sources, bool allowed);

// False, after asking the application for the light box, when there is not
// enough light.
bool checkLight(Game& game);
// False, after asking the shown screen for the refusal box, when a source is
// missing or the results find no free place in their groups.
bool checkSourcesAndSlots(Game& game, const ReactionSource& sources, const ReactionResult& result);

// "x,y,w,h" with seven decimals each.
std::string rectText(const ofRectangle& rect);

// Builds the message of the pair (the "new" marks taken now), performs the
// reaction through the flow controller, adds its answer as "cost" and posts
// the text under "REACTION_ELEMENTS". Answers the posted text.
std::string performAndPost(Game& game, const std::string& gameName, const Pick& first, const Pick& second,
                           const ReactionSource& sources, const ReactionResult& result,
                           const std::vector<ReactionParamChange>& changes);

// "a,b,r1,r2,...,\n": the pair, then every result each followed by ",".
std::string achievementText(const std::string& first, const std::string& second, const ReactionResult& result);

// After performAndPost: the achievement check, the edition's hook and the
// request of the reaction screen.
void announceReaction(void* sender, const std::string& first, const std::string& second,
                      const ReactionResult& result);

// {"aspect":"portrait","element1":...,"element2":...}, escaped by the JSON
// writer so that any name gives valid JSON.
std::string reactionFailedText(const std::string& first, const std::string& second);

// Counts "voice_no_count" down; at 0 says "miss" and draws the next count,
// 5 to 14.
void voiceCountdown();

// The failed pair: the event, the sound, the voice countdown and the
// edition's message for the pair (shown with the delegate, tag 0).
void failureFeedback(void* sender, const Game& game, const std::string& first, const std::string& second,
                     DialogDelegate* delegate);

// A random phase in [0, 2π) and the displacement of a failure shake at the
// shake clock.
float shakePhase();
float shakeOffset(double clockMs, float phase);
inline constexpr double kShakeMs = 500.0;

// The text key of the box shown when no hint is left: a puzzle with a
// reaction to take back points to the undo, one without to starting again;
// other games say that nothing is left to hint with.
std::string noHintTextKey(const Game* game);

// "price_ghost_elem" times 1, 1, 2, 2, 3, 3, then 5 by the ghosts bought.
uint32_t ghostPrice(uint32_t basePrice, uint32_t unlocks);
// The localised offer to buy the ghost element, its name filled in.
std::string ghostOfferText(const std::string& element);

}  // namespace combine
