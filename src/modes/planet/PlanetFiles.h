#pragma once
// The readers of the planet's two files, apart from the model so that they
// can be fuzzed alone: the names of the planet file's top-level layers, and
// the shown times of the save "planet_save.xml".

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The "name" of every top-level "Layer", in file order (empty for a layer
// without one); false when the text does not parse or has no layer.
bool readPlanetLayerNames(const std::string& text, std::vector<std::string>& names);

// (id, shown time) of every "Element" under the first element's child
// "Elements", whatever the first element is called; a missing or non-numeric
// "showed" reads 0, an entry without an id is left out. False when the text
// does not parse or has no element.
bool readPlanetSave(const std::string& text, std::vector<std::pair<std::string, int32_t>>& shown);
