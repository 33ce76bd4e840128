// Every shader shipped in data/data/shaders, and every fixture shader of the
// tests, checked by the reference GLSL compiler (glslangValidator, Debian's
// glslang-tools): the vertex program ("...VS.glsl") as a vertex stage, the
// rest as fragment stages. The fixture that must not compile must fail.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "utils/ShellOutput.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> shadersIn(const std::string& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".glsl") out.push_back(entry.path());
    return out;
}

// The validator's exit status for the file as the given stage.
int validate(const fs::path& file) {
    const std::string name = file.filename().string();
    const bool vertex = name.size() > 7 && name.compare(name.size() - 7, 7, "VS.glsl") == 0;
    const std::string status = shellOutput("glslangValidator -S " + std::string(vertex ? "vert" : "frag") + " '" +
                                           file.string() + "' >/dev/null 2>&1; echo $?");
    return std::stoi(status);
}

TEST(ShippedShaders, EveryShaderCompilesWithTheReferenceCompiler) {
    ASSERT_FALSE(shellOutput("command -v glslangValidator").empty())
        << "glslangValidator is missing: run scripts/install-deps.sh (glslang-tools)";
    const std::vector<fs::path> shipped = shadersIn(std::string(PK_DATA_DIR) + "/data/shaders");
    ASSERT_GE(shipped.size(), 2u);
    bool vertexProgram = false;
    for (const fs::path& file : shipped) {
        EXPECT_EQ(validate(file), 0) << file;
        vertexProgram = vertexProgram || file.filename() == "PostProcessVS.glsl";
    }
    EXPECT_TRUE(vertexProgram) << "the shared vertex program is shipped";

    for (const fs::path& file : shadersIn(std::string(PK_TESTS_DIR) + "/media/fixtures/shaders")) {
        if (file.filename() == "Broken.glsl")
            EXPECT_NE(validate(file), 0) << file << " must not compile";
        else
            EXPECT_EQ(validate(file), 0) << file;
    }
}

}  // namespace
