#pragma once
// A copy of the shipped data folder in a temporary folder, removed
// afterwards, for a game run that needs some of its files changed (handed to
// GameProcess as its resource root). Shared by the window test and the play
// benchmark.

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

class CopiedResourceRoot {
public:
    CopiedResourceRoot() {
        char pattern[] = "/tmp/pk-root-XXXXXX";
        if (const char* made = mkdtemp(pattern)) m_path = made;
        if (!m_path.empty() &&
            std::system(("cp -r '" + std::string(PK_DATA_DIR) + "/.' '" + m_path + "'").c_str()) != 0)
            m_path.clear();
    }
    ~CopiedResourceRoot() {
        if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
    }
    CopiedResourceRoot(const CopiedResourceRoot&) = delete;
    CopiedResourceRoot& operator=(const CopiedResourceRoot&) = delete;

    // Empty when the copy failed.
    const std::string& path() const { return m_path; }

    bool write(const std::string& file, const std::string& text) const {
        std::ofstream out(m_path + "/" + file, std::ios::trunc);
        out << text;
        return static_cast<bool>(out);
    }
    // Replaces the one text with the other in the file; false when the file
    // does not hold it, so that a test notices the shipped file has moved on.
    bool replace(const std::string& file, const std::string& from, const std::string& to) const {
        std::ifstream in(m_path + "/" + file);
        std::stringstream content;
        content << in.rdbuf();
        std::string text = content.str();
        const size_t at = text.find(from);
        if (at == std::string::npos) return false;
        return write(file, text.replace(at, from.size(), to));
    }
    // The portrait group and result screens where the shipped game names the
    // landscape ones.
    bool usePortraitScreens() const {
        const std::string layouts = "aspect/1024x768/layouts.xml";
        return replace(layouts, R"(<Layout name="Groups" class="LayoutGroupsLandscape" xml="groups_landscape.xml"/>)",
                       R"(<Layout name="Groups" class="LayoutGroups" xml="groups.xml"/>)") &&
               replace(layouts,
                       R"(<Layout name="ReactionResult" class="LayoutReactionResultLandscape" xml="reaction_result_landscape.xml"/>)",
                       R"(<Layout name="ReactionResult" class="LayoutReactionResultPortrait" xml="reaction_result.xml"/>)");
    }

private:
    std::string m_path;
};
