/*
 * Finishes on its first apply and asks the sound service to play the named sound, either as a
 * voice line or as an ordinary effect.
 */
#include "animation/ActionPlaySound.h"

#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "utils/XmlHelpers.h"

void ActionPlaySound::apply(float progress) {
    (void)progress;
    m_finished = true;
    SoundLoader* sounds = mediaSounds();
    // An empty name or no sound service just ends the action without a sound.
    if (sound.empty() || !sounds) return;
    if (voice) {
        sounds->playVoice(sound);
    } else {
        sounds->playIfEnabled(sound);
    }
}

bool ActionPlaySound::load(const TiXmlElement* element) {
    Action::load(element);
    sound = xmlGetString(element, "sound", "");
    voice = xmlGetInt(element, "voice", 0) != 0;
    return true;
}
