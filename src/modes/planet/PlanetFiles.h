#pragma once
// The readers of the planet's files, apart from the model and the widget so
// that they can be fuzzed alone: the layers of the planet file and its meta
// file, the shown times of the save "planet_save.xml", and the missions of
// the save "mission_save.xml" (read and written).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

// The "name" of every top-level "Layer", in file order (empty for a layer
// without one); false when the text does not parse or has no layer.
bool readPlanetLayerNames(const std::string& text, std::vector<std::string>& names);

// (id, shown time) of every "Element" under the first element's child
// "Elements", whatever the first element is called; a missing or non-numeric
// "showed" reads 0, an entry without an id is left out. False when the text
// does not parse or has no element.
bool readPlanetSave(const std::string& text, std::vector<std::pair<std::string, int32_t>>& shown);

// One top-level "Layer" of the planet file, with the defaults of its
// missing attributes.
struct PlanetLayer {
    std::string name;
    std::string path;
    float x = 0.0f;
    float y = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    int32_t prior = 0;
};

// Every top-level "Layer", in file order; false when the text does not parse
// or has no layer.
bool readPlanetLayers(const std::string& text, std::vector<PlanetLayer>& layers);
// The "scale" of the meta file's first element; 1 when the text is empty,
// does not parse or has no such attribute.
float readPlanetScale(const std::string& text);
// The picture of a layer's "path": "/planet/images", the path from its last
// "/" on, and ".png"; a path without "/" names the file in that folder.
std::string planetLayerPicture(const std::string& path);

// One mission as "mission_save.xml" keeps it.
struct MissionRecord {
    std::string id;
    bool complete = false;
    int32_t reactionNumber = 0;
    int32_t lastShowTime = 0;
    // Kept in the file as its low 32 bits, read back sign-extended.
    int64_t endTime = 0;
};

// The counters and the missions of "mission_save.xml".
struct MissionSave {
    int32_t reactionCount = 0;
    int32_t missionCreatedNumber = 0;
    bool enabled = false;
    int32_t missionCount = 0;
    std::vector<MissionRecord> missions;
};

// A "Mission" entry: the attributes "id", "complete" (0 or 1) and
// "reaction_number", the children "LastShowTime" and "EndTime"; what is
// missing reads 0.
void readMissionRecord(const TiXmlElement& element, MissionRecord& record);
void writeMissionRecord(const MissionRecord& record, TiXmlElement& element);
// The first element (whatever its name) and its child "Mission" with the
// counters as attributes and one "Mission" child per mission. A counter or
// an entry that is missing reads 0; an entry without an id is left out.
// False when the text does not parse or has no element; the save is then
// all zero and holds no mission.
bool readMissionSave(const std::string& text, MissionSave& save);
// The document the reader reads, root "Planet", tab-indented, without an
// XML declaration.
std::string writeMissionSave(const MissionSave& save);
