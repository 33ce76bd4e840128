// Decoding a 1024x768 RGBA PNG (whole, and shrunk by 2) and uploading its
// pixels alone, the costs the image cache's loader thread and the main
// thread's first acquire pay for one full-screen picture. The picture is
// made once per run with ImageMagick; the upload runs in a headless OpenGL
// context (Mesa's software renderer, so it measures memory copies).

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "../tests/kit/EglContext.h"
#include "kit/ofImage.h"

namespace {

// Made on first use and removed at exit.
struct Picture {
    Picture() {
        path = (std::filesystem::temp_directory_path() / ("pk_bench_" + std::to_string(getpid()) + ".png")).string();
        std::string command = "convert -seed 7 -size 1024x768 plasma:fractal -alpha set -channel A "
                              "-evaluate set 80% +channel PNG32:'" + path + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) path.clear();
    }
    ~Picture() {
        if (!path.empty()) std::filesystem::remove(path);
    }
    std::string path;
};

const std::string& picture() {
    static Picture made;
    return made.path;
}

void decodePicture(benchmark::State& state) {
    if (picture().empty()) {
        state.SkipWithError("ImageMagick's convert could not make the picture");
        return;
    }
    const float factor = static_cast<float>(state.range(0));
    for (auto _ : state) {
        ofImage image;
        if (image.decode(picture(), factor) != ofImage::kLoaded) {
            state.SkipWithError("the picture did not decode");
            return;
        }
        benchmark::DoNotOptimize(image.getPixels());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 768 * 4);
}
BENCHMARK(decodePicture)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void uploadPicture(benchmark::State& state) {
    EglContext& gl = EglContext::shared();
    if (!gl.ok()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    ofImage image;
    if (picture().empty() || image.decode(picture()) != ofImage::kLoaded) {
        state.SkipWithError("no picture to upload");
        return;
    }
    for (auto _ : state) {
        // Pixels already decoded from this file: the load only makes and fills the texture.
        if (image.load(picture(), 1.0f, false) != ofImage::kLoaded) {
            state.SkipWithError("the upload failed");
            return;
        }
        glFinish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * image.getByteSize());
}
BENCHMARK(uploadPicture)->Unit(benchmark::kMillisecond);

}  // namespace
