#include "animation/ActionPlaySound.h"

#include "app/Application.h"
#include "utils/XmlHelpers.h"

void ActionPlaySound::apply(float progress) {
    (void)progress;
    m_finished = true;
    Application* application = getApplication();
    if (sound.empty() || !application) return;
    SoundLoader& sounds = application->getSoundLoader();
    if (voice) {
        sounds.playVoice(sound);
    } else {
        sounds.playIfEnabled(sound);
    }
}

bool ActionPlaySound::load(const TiXmlElement* element) {
    Action::load(element);
    sound = xmlGetString(element, "sound", "");
    voice = xmlGetInt(element, "voice", 0) != 0;
    return true;
}
