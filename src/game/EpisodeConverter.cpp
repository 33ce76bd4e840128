#include "game/EpisodeConverter.h"

#include "core/FactoryRegistry.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"

void EpisodeConverter::convert(Game& game)
{
    LogicEpisode* episode = game.episode();
    if (!episode)
        return;
    for (const std::string& name : episode->startElements) {
        Game::ElementInfo* element = game.findElement(name);
        if (!element || element->initial == 1)
            continue;
        game.setInitial(name);
        // A start count above 1 is the element's count before it is held,
        // so "not held" is asked of the opened set, not of the count.
        if (!game.opened().count(name))
            game.openElement(name, 0, true);
    }
    game.setEpisodeVersion(episode->version);
}

std::unique_ptr<EpisodeConverter> EpisodeConverter::find(int version, const std::string& episodeName)
{
    std::unique_ptr<EpisodeConverter> converter(
        FactoryRegistry::create<EpisodeConverter>("episode_converter_" + episodeName + "_" + std::to_string(version)));
    if (!converter)
        converter.reset(FactoryRegistry::create<EpisodeConverter>("episode_converter_" + episodeName));
    if (!converter)
        converter.reset(new EpisodeConverter);
    return converter;
}
