#pragma once
// A file the program writes itself that no longer reads (cut short, nested
// or grown past what its reader takes, holding what no writer makes) is
// handled alike by every owner: told once in the log, kept whole beside as
// "<name>.broken", and then replaced by what its owner read, so that the next
// start neither reads nor logs the same damage again. Files the player
// writes by hand are not for this: they stay where they are.

#include <string>

// Logs "<what> <path> <damage>; it is kept as <path>.broken and <outcome>"
// and writes the text beside at once through the device, so that the copy is
// on disk before the owner hands the file's replacement to the writer,
// whatever else the writer holds. True when the text is safe aside (an empty
// text has nothing to keep): the owner now writes what it read over the file.
// False, with a second log line, when the copy could not be written: the
// owner leaves the file as it is until the player makes new progress.
bool setAsideDamagedFile(const std::string& path, const std::string& text, const std::string& what,
                         const std::string& damage, const std::string& outcome);
