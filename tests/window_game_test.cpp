// Runs the built game on a small scene: offscreen, checking the picture it writes, and in a window.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Lighting is all ambient (white) and fog starts far away, so every surface shows its
// authored colour exactly and the checks can be strict.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [
    {"type": "Camera", "fieldOfView": 60, "environment": {
      "background": [0.2, 0.4, 0.9, 1], "lightColor": [0, 0, 0, 1], "ambientColor": [1, 1, 1, 1],
      "fogStart": 500, "fogEnd": 1000, "water": true, "waterLevel": -3, "waterColor": [0.0, 0.6, 0.5, 1]}}]},
  {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "Box", "color": [0.9, 0.1, 0.1, 1]}]},
  {"name": "Rope", "components": [
    {"type": "LineRenderer", "positions": [[-10, 1.5, 0], [10, 1.5, 0]], "width": 0.3, "color": [0.1, 0.9, 0.1, 1]}]},
  {"name": "Hidden", "active": false, "position": [0, 0, -2], "components": [
    {"type": "MeshRenderer", "mesh": "Sphere", "color": [1, 1, 0, 1]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Swatch", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [0, 0, 0], "pivot": [0, 0, 0], "sizeDelta": [30, 20, 0]},
      {"type": "Image", "color": [1, 0, 1, 1]}]},
    {"name": "Score", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1, 0], "anchorMax": [1, 1, 0], "pivot": [1, 1, 0], "sizeDelta": [40, 24, 0]},
      {"type": "Image", "color": [0, 0, 0, 1]}], "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0], "sizeDelta": [0, 0, 0]},
        {"type": "Text", "text": "88", "fontSize": 16, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]}]}]}
]})";

constexpr int kWidth = 90, kHeight = 160;

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    bool Load(const std::string& file) {
        int channels = 0;
        data_ = stbi_load(file.c_str(), &width_, &height_, &channels, 4);
        return data_ != nullptr;
    }
    ~Picture() { stbi_image_free(data_); }
    int width() const { return width_; }
    int height() const { return height_; }
    // x from the left, y from the top.
    Rgb At(int x, int y) const {
        const unsigned char* p = data_ + (static_cast<std::size_t>(y) * width_ + x) * 4;
        return {p[0], p[1], p[2]};
    }

private:
    unsigned char* data_ = nullptr;
    int width_ = 0, height_ = 0;
};

bool Near(const Rgb& a, const Rgb& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Show(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

Rgb Byte(float r, float g, float b) {
    return {static_cast<int>(r * 255 + 0.5f), static_cast<int>(g * 255 + 0.5f), static_cast<int>(b * 255 + 0.5f)};
}

// A pixel to check: what it shows, where (x from the left, y from the top), which colour.
struct Probe {
    const char* what;
    int x, y;
    Rgb expected;
};

void ExpectColours(const Picture& picture, std::span<const Probe> probes, int tolerance = 3) {
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(picture.At(p.x, p.y), p.expected, tolerance))
            << p.what << ": got " << Show(picture.At(p.x, p.y)) << ", want " << Show(p.expected);
}

class WindowGameTest : public testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
        dir_ = fs::temp_directory_path() / ("reelport-window-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "content" / "scenes");
        fs::create_directories(dir_ / "content" / "resources");
        fs::create_directories(dir_ / "data");
        std::ofstream(dir_ / "content" / "scenes" / "startup.json") << kScene;
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Runs the game; returns its exit code and keeps what it printed in `output_`.
    int Run(const std::string& arguments) {
        const fs::path log = dir_ / "run.log";
        // Tests run in parallel: start the display search at a number of our own, and try
        // again when two servers still raced for the same display.
        const std::string server = std::to_string(100 + ::getpid() % 500);
        const std::string content = shipped_ ? "" : " --content-dir '" + (dir_ / "content").string() + "'";
        const std::string command = "xvfb-run -a -n " + server + " -s '-screen 0 1280x1024x24' '" REELPORT_BINARY_DIR
                                    "/reelport'" + content + " --data-dir '" +
                                    (dir_ / "data").string() + "' --accept-privacy " + arguments + " >'" +
                                    log.string() + "' 2>&1";
        int status = -1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            status = std::system(command.c_str());
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            output_ = text.str();
            if (output_.find("Xvfb failed to start") == std::string::npos) break;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts the shipped game in a window, waits until it has loaded the save (before that
    // there is nothing to write), then ends it from outside with the shell `action` ($pid is
    // the game). Returns the game's exit code; what it printed is in `output_`.
    int RunAndEnd(const std::string& action) {
        const fs::path log = dir_ / "game.log", script = dir_ / "end.sh", code = dir_ / "code";
        std::ofstream(script) << "'" REELPORT_BINARY_DIR "/reelport' --data-dir '" << (dir_ / "data").string()
                              << "' --accept-privacy --size 180x320 >'" << log.string() << "' 2>&1 &\n"
                              << "pid=$!\n"
                              << "for i in $(seq 1200); do grep -q 'progress loaded' '" << log.string()
                              << "' && break; kill -0 $pid 2>/dev/null || break; sleep 0.05; done\n"
                              << action << "\n"
                              << "wait $pid; echo $? >'" << code.string() << "'\n";
        const std::string server = std::to_string(100 + ::getpid() % 500);
        const std::string command = "xvfb-run -a -n " + server + " -s '-screen 0 640x480x24' bash '" +
                                    script.string() + "' >'" + (dir_ / "xvfb.log").string() + "' 2>&1";
        for (int attempt = 0; attempt < 3; ++attempt) {
            fs::remove(code);
            std::system(command.c_str());
            if (fs::exists(code)) break;  // two servers raced for one display: try again
        }
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        output_ = text.str();
        int exitCode = -1;
        std::ifstream(code) >> exitCode;
        return exitCode;
    }

    // Draws `scene` as the first scene for `frames` frames at 90x160 and loads the picture.
    bool Shoot(const char* scene, Picture& picture, int frames = 2) {
        std::ofstream(dir_ / "content" / "scenes" / "startup.json") << scene;
        const std::string png = (dir_ / "scene.png").string();
        return Run("--screenshot '" + png + "' --frames " + std::to_string(frames) + " --size 90x160") == 0 &&
               picture.Load(png);
    }

    fs::path dir_;
    std::string output_;
    bool shipped_ = false;  // run the game's own content instead of the test scene
};

// Where the test scene's objects land in a 90x160 picture.
const Probe kTestSceneProbes[] = {
    {"sky above the horizon", 45, 10, Byte(0.2f, 0.4f, 0.9f)},
    {"the box at the centre", 45, 80, Byte(0.9f, 0.1f, 0.1f)},
    {"the box's edge region", 38, 74, Byte(0.9f, 0.1f, 0.1f)},
    {"the sea below", 45, 150, Byte(0.0f, 0.6f, 0.5f)},
    {"the swatch in the bottom-left corner", 5, 155, Byte(1, 0, 1)},
    {"the rope across the sky", 10, 38, Byte(0.1f, 0.9f, 0.1f)},
};

TEST_F(WindowGameTest, DrawsTheSceneAndItsCanvasThroughTheMainCamera) {
    const std::string png = (dir_ / "shot.png").string();
    ASSERT_EQ(Run("--screenshot '" + png + "' --frames 3 --size 90x160"), 0) << output_;
    Picture picture;
    ASSERT_TRUE(picture.Load(png)) << output_;
    ASSERT_EQ(picture.width(), kWidth);
    ASSERT_EQ(picture.height(), kHeight);

    ExpectColours(picture, kTestSceneProbes);

    // The inactive yellow sphere sits between the camera and the box: it must not show.
    int yellow = 0, white = 0, black = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Rgb c = picture.At(x, y);
            if (c.r > 200 && c.g > 200 && c.b < 60) ++yellow;
            if (x >= 50 && y < 24) {
                if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
                if (c.r < 30 && c.g < 30 && c.b < 30) ++black;
            }
        }
    EXPECT_EQ(yellow, 0);
    // "88" in white on the black score panel in the top-right corner.
    EXPECT_GT(white, 10) << "no text drawn on the score panel";
    EXPECT_GT(black, 200) << "the score panel is missing";
}

// The 3D scene drawn at half the pixels and stretched up shows the same things in the same
// places, and the canvas is still drawn over it.
TEST_F(WindowGameTest, AtHalfRenderScaleTheSceneIsStretchedUnderAFullSizeCanvas) {
    const std::string png = (dir_ / "half.png").string();
    ASSERT_EQ(Run("--screenshot '" + png + "' --frames 3 --size 90x160 --render-scale 0.5"), 0) << output_;
    Picture picture;
    ASSERT_TRUE(picture.Load(png)) << output_;
    ASSERT_EQ(picture.width(), kWidth);
    ASSERT_EQ(picture.height(), kHeight);
    ExpectColours(picture, kTestSceneProbes);
    int white = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 50; x < kWidth; ++x) {
            Rgb c = picture.At(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
        }
    EXPECT_GT(white, 10) << "no text drawn on the score panel";
}

// Two outlined texts on black: one opaque, one faded to half. The outline is drawn once
// into a texture and reused, so the second frame shows the kept copy.
const char* kOutlinedTextScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [
    {"type": "Camera", "environment": {"background": [0, 0, 0, 1], "water": false}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Solid", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0.5, 0], "anchorMax": [1, 1, 0], "sizeDelta": [0, 0, 0]},
      {"type": "Text", "text": "HI", "fontSize": 40, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]},
      {"type": "Outline", "effectColor": [1, 0, 0, 1], "effectDistance": [2, -2, 0]}]},
    {"name": "Faded", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 0.5, 0], "sizeDelta": [0, 0, 0]},
      {"type": "Text", "text": "HI", "fontSize": 40, "alignment": "MiddleCenter", "color": [1, 1, 1, 0.5]},
      {"type": "Outline", "effectColor": [1, 0, 0, 1], "effectDistance": [2, -2, 0]}]}]}
]})";

TEST_F(WindowGameTest, AnOutlinedTextShowsItsFillInsideItsOutlineAndFadesAsOne) {
    Picture picture;
    ASSERT_TRUE(Shoot(kOutlinedTextScene, picture)) << output_;
    struct Half {
        const char* what;
        int top, bottom;
        int fill, edge;  // expected brightest white and red, 0..255
    };
    const Half halves[] = {{"the solid text", 0, kHeight / 2, 255, 255}, {"the faded text", kHeight / 2, kHeight, 128, 128}};
    for (const Half& h : halves) {
        SCOPED_TRACE(h.what);
        int white = 0, red = 0, whiteLevel = 0, redLevel = 0, whiteWithoutRedBeside = 0;
        for (int y = h.top; y < h.bottom; ++y) {
            int firstWhite = -1, firstRed = -1;
            for (int x = 0; x < kWidth; ++x) {
                const Rgb c = picture.At(x, y);
                const bool isWhite = c.r > 60 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12;
                const bool isRed = c.r > 60 && c.g < 20 && c.b < 20;
                if (isWhite) {
                    ++white;
                    whiteLevel = std::max(whiteLevel, c.r);
                    if (firstWhite < 0) firstWhite = x;
                }
                if (isRed) {
                    ++red;
                    redLevel = std::max(redLevel, c.r);
                    if (firstRed < 0) firstRed = x;
                }
            }
            // Every row of the letters starts with the outline, left of the fill.
            if (firstWhite >= 0 && (firstRed < 0 || firstRed > firstWhite)) ++whiteWithoutRedBeside;
        }
        EXPECT_GT(white, 40) << "no fill drawn";
        EXPECT_GT(red, 40) << "no outline drawn";
        EXPECT_EQ(whiteWithoutRedBeside, 0) << "fill rows with no outline to their left";
        EXPECT_NEAR(whiteLevel, h.fill, 8);
        EXPECT_NEAR(redLevel, h.edge, 8);
    }
}

// A plate floats 3 m above a grey floor under a sun straight overhead; the camera looks down
// at the floor's centre from the side, past the plate.
const char* kShadowScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0], "components": [
    {"type": "Camera", "fieldOfView": 60, "environment": {
      "background": [0.2, 0.4, 0.9, 1], "lightDirection": [0, -1, 0], "lightColor": [0.7, 0.7, 0.7, 1],
      "ambientColor": [0.3, 0.3, 0.3, 1], "fogStart": 500, "fogEnd": 1000, "water": false}}]},
  {"name": "Floor", "position": [0, -0.1, 0], "scale": [30, 0.2, 30], "components": [
    {"type": "MeshRenderer", "mesh": "Box", "color": [0.8, 0.8, 0.8, 1]}]},
  {"name": "Plate", "position": [0, 3, 0], "scale": [2, 0.2, 2], "components": [
    {"type": "MeshRenderer", "mesh": "Box", "color": [0.8, 0.8, 0.8, 1]}]},
  {"name": "Glass", "position": [4, 3, 0], "scale": [2, 0.2, 2], "components": [
    {"type": "MeshRenderer", "mesh": "Box", "color": [0.8, 0.8, 0.8, 0.5]}]}
]})";

TEST_F(WindowGameTest, TheSunCastsSoftShadowsOfOpaqueMeshes) {
    // At first every caster counts as moving; after 40 frames the plate and the floor have
    // kept still long enough to be drawn once into the kept layer and copied from it.
    for (int frames : {2, 40}) {
        SCOPED_TRACE(std::to_string(frames) + " frames");
        Picture picture;
        ASSERT_TRUE(Shoot(kShadowScene, picture, frames)) << output_;
        const Rgb lit = Byte(0.8f, 0.8f, 0.8f), shade = Byte(0.24f, 0.24f, 0.24f);
        // The camera looks at the floor's centre, straight under the plate; the see-through
        // plate to the right (on screen, x grows to the left in this frame) lets the sun through.
        const Probe probes[] = {
            {"the floor under the plate", 45, 80, shade},
            {"the floor in front", 45, 130, lit},
            {"the floor to the side", 8, 80, lit},
            {"the floor under the see-through plate", 82, 80, lit},
        };
        ExpectColours(picture, probes, 6);
        // The edge is filtered: between the shade and the light there are floor pixels in between.
        int between = 0;
        for (int x = 45; x < 90; ++x) {
            int v = picture.At(x, 80).r;
            if (v > shade.r + 15 && v < lit.r - 15) ++between;
        }
        EXPECT_GE(between, 1) << "the shadow's edge is hard";
    }
}

// A red wall hides the lower half of a blue post; a green block on the post's front hides
// part of the post too, but that is the post's own object. All ambient light: exact colours.
const char* kSilhouetteScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
    {"type": "Camera", "fieldOfView": 60, "environment": {
      "background": [0.2, 0.4, 0.9, 1], "lightColor": [0, 0, 0, 1], "ambientColor": [1, 1, 1, 1],
      "fogStart": 500, "fogEnd": 1000, "water": false}}]},
  {"name": "Wall", "position": [0, -1, -3], "scale": [4, 2, 0.2], "components": [
    {"type": "MeshRenderer", "mesh": "Box", "color": [0.9, 0.1, 0.1, 1]}]},
  {"name": "Figure", "components": [{"type": "Silhouette", "color": [1, 1, 1, 0.5]}], "children": [
    {"name": "Post", "position": [0, 0, 0.5], "scale": [1, 3, 1], "components": [
      {"type": "MeshRenderer", "mesh": "Box", "color": [0.1, 0.1, 0.9, 1]}]},
    {"name": "Block", "position": [0, 1, -0.3], "scale": [0.6, 0.6, 0.6], "components": [
      {"type": "MeshRenderer", "mesh": "Box", "color": [0.1, 0.9, 0.1, 1]}]}]}
]})";

TEST_F(WindowGameTest, AHiddenFigureShowsThroughAsASilhouetteButNeverOverItself) {
    Picture picture;
    ASSERT_TRUE(Shoot(kSilhouetteScene, picture)) << output_;
    const Probe probes[] = {
        {"the post behind the wall: half wall, half tint", 45, 90, Byte(0.95f, 0.55f, 0.55f)},
        {"the wall where nothing is behind it", 10, 90, Byte(0.9f, 0.1f, 0.1f)},
        {"the post in the open", 45, 76, Byte(0.1f, 0.1f, 0.9f)},
        {"the block in front of its own post", 45, 65, Byte(0.1f, 0.9f, 0.1f)},
        {"the post beside the block", 50, 65, Byte(0.1f, 0.1f, 0.9f)},
    };
    ExpectColours(picture, probes, 4);
}

TEST_F(WindowGameTest, ReportsAFileItCannotWrite) {
    const std::string png = (dir_ / "missing-folder" / "shot.png").string();
    EXPECT_NE(Run("--screenshot '" + png + "' --frames 1 --size 90x160"), 0) << output_;
    EXPECT_FALSE(fs::exists(png));
    EXPECT_NE(output_.find("cannot write"), std::string::npos) << output_;
}

TEST_F(WindowGameTest, TheWindowRunsTheAskedFramesThenQuits) {
    ASSERT_EQ(Run("--frames 5 --size 90x160"), 0) << output_;
    EXPECT_NE(output_.find("reelport: 5 frames"), std::string::npos) << output_;
}

// The shipped game: what a player sees first, and the save written when the window closes.
class ShippedGameTest : public WindowGameTest {
protected:
    void SetUp() override {
        WindowGameTest::SetUp();
        shipped_ = true;
    }
};

int Brightness(const Rgb& c) { return c.r + c.g + c.b; }

TEST_F(ShippedGameTest, StartupScreenShowsTheLogoOnTheLoadingImage) {
    const std::string png = (dir_ / "startup.png").string();
    ASSERT_EQ(Run("--screenshot '" + png + "' --frames 15 --size 180x320"), 0) << output_;
    Picture picture;
    ASSERT_TRUE(picture.Load(png));
    // The loading image's blue behind a warm logo in the upper middle.
    Rgb corner = picture.At(5, 5);
    EXPECT_GT(corner.b, corner.r) << Show(corner);
    int warm = 0;
    for (int y = 100; y < 150; ++y)
        for (int x = 20; x < 160; ++x) {
            Rgb c = picture.At(x, y);
            if (c.r > c.b + 40 && c.g > c.b + 20) ++warm;
        }
    EXPECT_GT(warm, 50) << "no logo pixels";
}

TEST_F(ShippedGameTest, IslandAfterTheFadeShowsTheWorldAndTheHud) {
    const std::string png = (dir_ / "island.png").string();
    ASSERT_EQ(Run("--screenshot '" + png + "' --frames 90 --size 180x320"), 0) << output_;
    EXPECT_NE(output_.find("Scene island.json loaded"), std::string::npos) << output_;
    Picture picture;
    ASSERT_TRUE(picture.Load(png));
    // The fade has ended: the picture is no longer black.
    Rgb middle = picture.At(90, 200);
    EXPECT_GT(Brightness(middle), 150) << Show(middle);
    // The level bar's dark panel at the top, darker than what lies below it (right of the
    // label written across its middle).
    Rgb bar = picture.At(134, 16);
    Rgb below = picture.At(134, 60);  // under the money panel
    EXPECT_LT(Brightness(bar) + 100, Brightness(below)) << Show(bar) << " vs " << Show(below);
}

TEST_F(ShippedGameTest, AWindowRunWritesItsEconomyReportAndIsChecked) {
    const fs::path report = dir_ / "report";
    ASSERT_EQ(Run("--fixed-step --frames 150 --size 180x320 --check --report '" + report.string() + "'"), 0) << output_;
    std::ifstream samples(report / "samples.csv");
    std::string header, row;
    ASSERT_TRUE(std::getline(samples, header));
    EXPECT_TRUE(header.starts_with("time,banked,carried,")) << header;
    int rows = 0;
    while (std::getline(samples, row)) ++rows;
    // The progress loads at about 0.6 s: a sample a second from there, and the last frame's.
    EXPECT_GE(rows, 2);
    EXPECT_TRUE(fs::exists(report / "events.csv"));
}

TEST_F(ShippedGameTest, ClosingTheWindowWritesTheSave) {
    const fs::path save = dir_ / "data" / "save.data";
    // Stepped by the frame, not the clock: 150 frames are 2.5 s of game time on any machine.
    ASSERT_EQ(Run("--fixed-step --frames 150 --size 180x320"), 0) << output_;
    EXPECT_NE(output_.find("2.500 [info] GameManager: progress saved"), std::string::npos) << output_;
    ASSERT_TRUE(fs::exists(save));
    EXPECT_EQ(fs::file_size(save), 607u);
}

// Every way the game can be ended from outside writes the loaded progress back: a save
// with 123 coins goes in, and the game must have written it out again as a valid record.
class EndingTheGameTest : public WindowGameTest {
protected:
    void SetUp() override {
        WindowGameTest::SetUp();
        if (IsSkipped()) return;
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
        const std::string write = "echo '{\"coins\": 123, \"privacyPolicyAccepted\": true}' | '" REELPORT_BINARY_DIR
                                  "/reelport-save' write '" + save().string() + "'";
        ASSERT_EQ(std::system(write.c_str()), 0);
    }
    fs::path save() const { return dir_ / "data" / "save.data"; }
    void ExpectTheSaveWasWritten() {
        EXPECT_NE(output_.find("GameManager: progress loaded (123 money"), std::string::npos) << output_;
        EXPECT_NE(output_.find("GameManager: progress saved (123 money)"), std::string::npos) << output_;
        ASSERT_TRUE(fs::exists(save()));
        EXPECT_EQ(fs::file_size(save()), 607u);
        const fs::path dump = dir_ / "dump.json";
        const std::string command = "'" REELPORT_BINARY_DIR "/reelport-save' dump '" + save().string() + "' >'" +
                                    dump.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << "the save cannot be read back";
        std::ifstream in(dump);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("\"coins\": 123"), std::string::npos) << text.str();
    }
};

TEST_F(EndingTheGameTest, AWindowDestroyedFromOutsideQuitsAndSaves) {
    EXPECT_EQ(RunAndEnd("timeout 30 xdotool search --sync --name '^Reelport$' windowclose"), 0) << output_;
    ExpectTheSaveWasWritten();
}

TEST_F(EndingTheGameTest, SigtermQuitsAndSaves) {
    EXPECT_EQ(RunAndEnd("kill -TERM $pid"), 0) << output_;
    ExpectTheSaveWasWritten();
}

TEST_F(EndingTheGameTest, SigintQuitsAndSaves) {
    EXPECT_EQ(RunAndEnd("kill -INT $pid"), 0) << output_;
    ExpectTheSaveWasWritten();
}

TEST_F(EndingTheGameTest, EscapeQuitsAndSaves) {
    EXPECT_EQ(RunAndEnd("timeout 30 xdotool search --sync --name '^Reelport$' windowfocus --sync key Escape"), 0)
        << output_;
    ExpectTheSaveWasWritten();
}

TEST_F(EndingTheGameTest, ControlQQuitsAndSaves) {
    EXPECT_EQ(RunAndEnd("timeout 30 xdotool search --sync --name '^Reelport$' windowfocus --sync key ctrl+q"), 0)
        << output_;
    ExpectTheSaveWasWritten();
}

}  // namespace
