// Every asset the game loads exists in Resources/, decodes with the engine's loaders (SDL2_image,
// SDL2_mixer, SDL2_ttf) and has the size and sheet grid that the game cuts it with.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Manifest.h"
#include "qe/FrameOutlines.h"
#include "mygame/shell/ScreenLayout.h"

namespace {

// Both paths start from a compile-time macro, so nothing here asks for the working directory. The
// two constants are initialised in the order written, and the second is built from the first.
const std::string kRoot = QUINTAVO_SOURCE_DIR;
const std::string kResources = kRoot + "/Resources/";

// The manifest is parsed on the first call, and every later call shares that one vector. The
// parameterised suites below ask for it while googletest registers tests, before the SDL libraries
// are started, so loading it must not depend on them.
const std::vector<assets::Entry>& manifest() {
    static const std::vector<assets::Entry> entries =
        assets::loadManifest(kRoot + "/tools/assets/manifest.json");
    return entries;
}

// Returns copies in manifest order; a type that no entry has gives an empty vector.
std::vector<assets::Entry> entriesOfType(const std::string& type) {
    std::vector<assets::Entry> out;
    for (const auto& e : manifest())
        if (e.type == type) out.push_back(e);
    return out;
}

template <typename Pred>
std::vector<assets::Entry> entriesWhere(Pred pred) {
    std::vector<assets::Entry> out;
    for (const auto& e : manifest())
        if (pred(e)) out.push_back(e);
    return out;
}

// Googletest accepts only letters, digits and underscores in a parameter name, so
// "fonts/Marker_Felt.ttf" becomes "fonts_Marker_Felt_ttf". Names must also be unique within a
// suite: two paths that differ only in punctuation would clash.
std::string testName(const testing::TestParamInfo<assets::Entry>& info) {
    std::string s = info.param.path;
    for (char& c : s)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

// True for regular files only. An empty licence field makes the path the Resources directory
// itself, which gives false, so the font test also fails when no licence is named.
bool fileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Walks the tree recursively and collects paths relative to the starting directory, because prefix
// grows by one folder name per level. That gives "fonts/Marker_Felt.ttf", the same form the
// manifest uses. A directory that cannot be opened adds nothing.
void listFiles(const std::string& dir, const std::string& prefix, std::set<std::string>& out) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* ent = readdir(d)) {
        std::string name = ent->d_name;
        // Following these two entries would send the recursion round in circles.
        if (name == "." || name == "..") continue;
        std::string full = dir + "/" + name;
        struct stat st {};
        if (stat(full.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            listFiles(full, prefix + name + "/", out);
        else
            out.insert(prefix + name);
    }
    closedir(d);
}

// A decoded picture as 8-bit RGBA rows, whatever format the file had.
struct Picture {
    // Rows are packed without padding, four bytes to a pixel, so rgba holds w * h * 4 bytes. The
    // accessors do no bounds check; callers keep x and y inside the picture.
    int w = 0, h = 0;
    std::vector<Uint8> rgba;
    // Tells whether the file's own format carried alpha. It cannot be read back from rgba, which
    // has an alpha byte for every pixel even when the source had none.
    bool hadAlpha = false;

    // With w = 10, the alpha of pixel (3, 2) is byte (2 * 10 + 3) * 4 + 3 = 95. Widening y first
    // makes the whole product size_t.
    Uint8 alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
    const Uint8* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }

    // Counts the pixels of a rectangle whose alpha is strictly above the threshold. With the
    // default, 16 is still ignored and 17 counts, so a faint fringe or stray haze does not pass
    // for a drawing.
    int opaqueIn(int x0, int y0, int cw, int ch, Uint8 threshold = 16) const {
        int n = 0;
        for (int y = y0; y < y0 + ch; ++y)
            for (int x = x0; x < x0 + cw; ++x) n += alpha(x, y) > threshold;
        return n;
    }
};

// Fills pic only once both the decoding and the conversion have worked; on false its size is still
// what the caller passed in. Each surface is freed on the way, so the pixels live on only in the
// copied vector.
bool loadPicture(const std::string& path, Picture& pic) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return false;
    // Has to be asked of the raw surface: after the conversion below every surface has an alpha
    // mask.
    pic.hadAlpha = raw->format->Amask != 0 || SDL_ISPIXELFORMAT_ALPHA(raw->format->format);
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which is what lets
    // callers index channels 0 to 3.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    pic.w = s->w;
    pic.h = s->h;
    pic.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    SDL_LockSurface(s);
    // Copied row by row because a surface's pitch may be larger than w * 4; one block copy would
    // then shear the picture.
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<Uint8*>(s->pixels) + y * s->pitch, s->w * 4,
                    pic.rgba.begin() + static_cast<size_t>(y) * s->w * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

// Reports a failed load without ending the test, since a fatal assertion cannot be used in a
// function that returns a value. The caller then gets a 0 x 0 picture, over which row and column
// loops do nothing.
Picture picture(const std::string& name) {
    Picture p;
    EXPECT_TRUE(loadPicture(kResources + name, p)) << name << ": " << IMG_GetError();
    return p;
}

class AssetLoaders : public testing::Environment {
public:
    // Runs once before the first test. A fatal failure here keeps googletest from running the
    // tests at all, so they need not check that the libraries started.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        // The device must be open before any effect is loaded, because SDL_mixer converts effects
        // to the device's format. That format may differ from the one requested, which is why the
        // sound tests query it.
        ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    // Shuts down in the reverse order of SetUp: the device closes before the mixer quits, and SDL
    // itself goes last.
    void TearDown() override {
        TTF_Quit();
        Mix_CloseAudio();
        Mix_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};

// Registration happens during static initialisation, ahead of RUN_ALL_TESTS. Googletest takes
// ownership of the object, so it must not be deleted here.
const testing::Environment* const kLoaders = testing::AddGlobalTestEnvironment(new AssetLoaders);

// ------------------------------------------------------------------------------ the file list

TEST(AssetManifest, ListsExactlyTheFilesTheGameLoads) {
    // The names the screens, the board and the audio manager load.
    const std::set<std::string> loaded = {
        "itemNew.png", "particles.png", "thunder.png", "number.png", "exp.png",
        "score_share_btn.png", "replay.png", "menu_game_over.png", "resume.png", "menu.png",
        "play_btn.png", "setting_btn.png", "share_btn.png", "highscore_btn.png", "rate_btn.png",
        "moregames_btn.png", "music_on.png", "music_off.png", "sound_on.png", "sound_off.png",
        "help_btn.png", "anh_sang.png", "light_spark.png", "light.png", "game_logo.png", "phon.png",
        "none.png", "super.png", "hand.png", "mui_ten.png", "let_go.png", "mask_item.png",
        "guide_time.png", "guide_super.png", "compare_share_score.png", "end_star_blue.png",
        "end_star_pink.png", "end_star_green.png", "backgroundVer3.jpg", "menu_bg_8.jpg",
        "ending.jpg", "btn_click.mp3", "boom.mp3", "item_evol_to_super.mp3", "enter_to_super.wav",
        "super_fire.wav", "super_thunder.wav", "super_wind.mp3", "end_game.ogg",
        "share_score_to_face.mp3", "mainmusic.mp3", "fonts/Marker_Felt.ttf", "last_hit.png",
        "no_moves.png", "new_best.png", "chain_no.ogg", "clock_tick.ogg", "last_hit.ogg",
        "new_best.ogg", "chain_tick_01.ogg", "chain_tick_02.ogg", "chain_tick_03.ogg",
        "chain_tick_04.ogg", "chain_tick_05.ogg", "chain_tick_06.ogg", "chain_tick_07.ogg",
        "chain_tick_08.ogg", "chain_tick_09.ogg", "chain_tick_10.ogg", "chain_tick_11.ogg",
        "chain_tick_12.ogg", "hud_band.png", "emblem_glow.png", "pause_btn.png", "skip_btn.png",
        "guide_panel.png", "toast.png", "outlines.txt", "panel.png", "pause_title.png",
        "top_ten_title.png", "time_up.ogg", "no_moves.ogg"};
    // Collecting into a set would silently hide duplicates, so each insertion is checked. The
    // comparison then works both ways: a new asset has to be added to the manifest and to the list
    // above, and a dropped one removed from both.
    std::set<std::string> listed;
    for (const auto& e : manifest()) EXPECT_TRUE(listed.insert(e.path).second) << "twice: " << e.path;
    EXPECT_EQ(listed, loaded);
}

TEST(AssetManifest, ResourceFolderHoldsNothingElse) {
    std::set<std::string> present;
    // Starts with every file on disk and strikes out what the manifest accounts for; whatever
    // remains is a stray.
    listFiles(kResources, "", present);
    for (const auto& e : manifest()) {
        EXPECT_EQ(present.erase(e.path), 1u) << "missing: " << e.path;
        // Not asserted, so two entries may name the same licence: the second erase simply finds
        // nothing.
        if (!e.licence.empty()) present.erase(e.licence);
    }
    for (const auto& stray : present) ADD_FAILURE() << "not in the manifest: " << stray;
}

// ------------------------------------------------------------------------------ pictures

class ImageAsset : public testing::TestWithParam<assets::Entry> {};

TEST_P(ImageAsset, DecodesAtItsSize) {
    const auto& e = GetParam();
    Picture p = picture(e.path);
    EXPECT_EQ(p.w, e.width);
    EXPECT_EQ(p.h, e.height);
    // The length test keeps size() - 4 from wrapping round for very short names. JPEGs are exempt,
    // as that format has no alpha.
    if (e.path.size() > 4 && e.path.substr(e.path.size() - 4) == ".png") {
        EXPECT_TRUE(p.hadAlpha) << "a PNG of the game needs an alpha channel";
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, ImageAsset, testing::ValuesIn(entriesOfType("image")), testName);

class SheetAsset : public testing::TestWithParam<assets::Entry> {};

TEST_P(SheetAsset, EveryFrameTheGameCutsShowsSomething) {
    const auto& e = GetParam();
    std::vector<assets::Region> regions = e.regions;
    // The grid is treated as one more region, so the same checks cover both ways of describing a
    // sheet.
    if (e.hasGrid) regions.push_back(e.grid);
    Picture p = picture(e.path);
    // The frame rectangles come from the manifest's size; on a smaller picture they could read
    // past the end of the pixels.
    if (p.w != e.width || p.h != e.height) GTEST_SKIP() << "wrong size, reported elsewhere";
    for (const auto& r : regions) {
        // A remainder would mean that the cells do not divide the region evenly, and the integer
        // cell size below would drift away from the drawing.
        ASSERT_EQ(r.width % r.columns, 0) << r.name;
        ASSERT_EQ(r.height % r.rows, 0) << r.name;
        ASSERT_LE(r.x + r.width, p.w) << r.name;
        ASSERT_LE(r.y + r.height, p.h) << r.name;
        const int cw = r.width / r.columns, ch = r.height / r.rows;
        // An explicit list restricts the check to those cells, so the others may stay blank. An
        // empty list means all frames from 0 to frames - 1.
        std::vector<int> frames = r.usedFrames;
        if (frames.empty()) {
            for (int k = 0; k < r.frames; ++k) frames.push_back(k);
        }
        for (int k : frames) {
            // Frames run row by row: with 4 columns and cells of 128, frame 6 is column 2 of row
            // 1, at r.x + 256, r.y + 128. Such a cell has 16384 pixels, so more than 327 of them
            // must be visible.
            const int x = r.x + (k % r.columns) * cw, y = r.y + (k / r.columns) * ch;
            // A frame that is (nearly) empty means a picture was drawn in the wrong cell.
            EXPECT_GT(p.opaqueIn(x, y, cw, ch), cw * ch / 50)
                << e.path << " " << r.name << " frame " << k << " at (" << x << ", " << y << ")";
        }
    }
}

// Selected by having a grid or regions, whatever the entry's type.
INSTANTIATE_TEST_SUITE_P(Resources, SheetAsset,
                         testing::ValuesIn(entriesWhere([](const assets::Entry& e) {
                             return e.hasGrid || !e.regions.empty();
                         })),
                         testName);

// Linear filtering lets a texel with any alpha reach every pixel that samples within one texel
// of its centre on each axis, also from the ring of texels around a frame. So for each such
// texel the square of two texels around its centre, cut to the frame, must lie inside the
// frame's outline (a frame without corners must show nothing at all).
TEST(OutlinesAsset, EveryOutlineHoldsAllThatItsFrameCanShow) {
    std::ifstream in(kResources + "outlines.txt");
    ASSERT_TRUE(in) << "outlines.txt missing";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Starts at a value the check below rejects, so the test also proves that parse wrote the
    // count.
    int skipped = -1;
    const auto outlines = qe::FrameOutlines::parse(text, &skipped);
    EXPECT_EQ(skipped, 0);
    ASSERT_FALSE(outlines.empty());
    for (const auto& [name, frames] : outlines) {
        Picture p = picture(name);
        ASSERT_GT(p.w, 0) << name;
        for (const qe::FrameOutline& o : frames->all()) {
            const int x = int(o.rect.getMinX()), y = int(o.rect.getMinY());
            const int w = int(o.rect.size.width), h = int(o.rect.size.height);
            // Keeps the rectangle inside the picture, on which the alpha reads below depend.
            ASSERT_TRUE(x >= 0 && y >= 0 && x + w <= p.w && y + h <= p.h) << name << " " << x << " " << y;
            // Twice the signed area tells the outline's way round.
            float area2 = 0.0f;
            const std::size_t n = o.corners.size();
            for (std::size_t i = 0; i < n; ++i) {
                const qe::Vec2& a = o.corners[i];
                const qe::Vec2& b = o.corners[(i + 1) % n];
                // Shoelace sum. The corners (0, 0), (4, 0), (0, 3) give 0 + 12 + 0 = 12, twice the
                // area of 6; listed the other way round they give -12.
                area2 += a.x * b.y - b.x * a.y;
            }
            // A point is inside if it lies on the inner side of every edge, with points exactly on
            // an edge accepted. This works for convex outlines only. Corners are in sheet pixels,
            // like the frame's rectangle, not relative to the frame. Fewer than three corners
            // contain nothing, so any visible texel then counts as outside.
            auto inside = [&](float px, float py) {
                for (std::size_t i = 0; i < n; ++i) {
                    const qe::Vec2& a = o.corners[i];
                    const qe::Vec2& b = o.corners[(i + 1) % n];
                    const float side = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
                    if ((area2 > 0.0f && side < 0.0f) || (area2 < 0.0f && side > 0.0f)) return false;
                }
                return n >= 3;
            };
            int outside = 0;
            // Scans the frame plus one texel on each side, cut at the picture's border.
            for (int j = std::max(y - 1, 0); j < std::min(y + h + 1, p.h); ++j) {
                for (int i = std::max(x - 1, 0); i < std::min(x + w + 1, p.w); ++i) {
                    if (p.alpha(i, j) == 0) continue;
                    // For a frame starting at x = 128, ring texel 127 spans 126.5 to 128.5 and is
                    // cut to 128 to 128.5, while texel 130 keeps its full 129.5 to 131.5.
                    const float x0 = std::max(float(i) - 0.5f, float(x)), x1 = std::min(float(i) + 1.5f, float(x + w));
                    const float y0 = std::max(float(j) - 0.5f, float(y)), y1 = std::min(float(j) + 1.5f, float(y + h));
                    if (x0 >= x1 || y0 >= y1) continue;  // the ring texel reaches no pixel of the frame
                    // Testing the four corners is enough: a convex outline that holds them holds
                    // the whole rectangle.
                    outside += !(inside(x0, y0) && inside(x1, y0) && inside(x0, y1) && inside(x1, y1));
                }
            }
            EXPECT_EQ(outside, 0) << name << " frame at (" << x << ", " << y << ") " << w << " x " << h;
        }
    }
}

class ButtonSheet : public testing::TestWithParam<assets::Entry> {};

TEST_P(ButtonSheet, HasADistinctPressedPicture) {
    const auto& e = GetParam();
    ASSERT_TRUE(e.hasGrid);
    Picture p = picture(e.path);
    const int cw = e.grid.width / e.grid.columns, ch = e.grid.height / e.grid.rows;
    // Compares frames in pairs, 0 with 1, 2 with 3 and so on; an odd last frame has no partner and
    // is left out.
    for (int k = 0; k + 1 < e.grid.frames; k += 2) {
        const int x0 = (k % e.grid.columns) * cw, y0 = (k / e.grid.columns) * ch;
        const int x1 = ((k + 1) % e.grid.columns) * cw, y1 = ((k + 1) / e.grid.columns) * ch;
        long diff = 0;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                for (int c = 0; c < 4; ++c)
                    diff += std::abs(p.pixel(x0 + x, y0 + y)[c] - p.pixel(x1 + x, y1 + y)[c]);
        // The bound is an average difference of more than 1 per channel and pixel. For a 100 x 50
        // cell the sum must exceed 20000, so a few changed pixels are not enough.
        EXPECT_GT(diff, static_cast<long>(cw) * ch * 4) << e.path << ": frames " << k << " and " << k + 1
                                                      << " look the same";
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, ButtonSheet,
                         testing::ValuesIn(entriesWhere([](const assets::Entry& e) { return e.states == 2; })),
                         testName);

// Facts the screens rely on, beyond size.

TEST(ImageShapes, ArrowPointsDownAtZeroDegrees) {
    Picture p = picture("mui_ten.png");
    // The strict comparison below keeps the first of several equally wide rows, while lastRow ends
    // as the lowest row with any solid pixel.
    int widestRow = 0, widest = 0, lastRow = 0;
    for (int y = 0; y < p.h; ++y) {
        int n = p.opaqueIn(0, y, p.w, 1, 128);
        if (n > widest) widest = n, widestRow = y;
        if (n > 0) lastRow = y;
    }
    EXPECT_GT(widestRow, p.h / 2) << "the head of the arrow is its widest part";
    EXPECT_LT(p.opaqueIn(0, lastRow, p.w, 1, 128), widest / 4) << "the tip is at the bottom";
}

TEST(ImageShapes, TintablePicturesAreOpaqueWhite) {
    // The curtain, the fog and the dialog backdrop tint "none.png" black; the splash tints it blue.
    Picture p = picture("none.png");
    // Tinting multiplies the texel by the colour, so only pure white reproduces the tint exactly.
    // The fatal assertion stops at the first wrong pixel instead of reporting each one.
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            for (int c = 0; c < 4; ++c) ASSERT_EQ(p.pixel(x, y)[c], 255) << x << "," << y;
}

TEST(ImageShapes, MasksHaveATransparentSurround) {
    // phon.png masks the splash light; the holes are cut out of the tutorial fog.
    for (const char* name : {"phon.png", "mask_item.png", "game_logo.png", "hand.png", "super.png"}) {
        // Samples two opposite corners only, as a cheap sign that the surround was not filled in.
        Picture p = picture(name);
        EXPECT_EQ(p.alpha(0, 0), 0) << name;
        EXPECT_EQ(p.alpha(p.w - 1, p.h - 1), 0) << name;
    }
    for (const char* name : {"mask_item.png", "guide_time.png", "guide_super.png"}) {
        Picture p = picture(name);
        EXPECT_EQ(p.alpha(p.w / 2, p.h / 2), 255) << name << " must uncover its centre";
    }
}

TEST(ImageShapes, BackgroundsCoverEveryScreenShape) {
    // The game's background hangs from the board's top edge, 242 above the board's centre:
    // 540 rows above it, the rest below, 16 columns beyond each side; the camera's shake moves
    // it by up to 8 units, which must never bare an edge of any screen from 4:3 to 21:9.
    Picture bg = picture("backgroundVer3.jpg");
    const float reach = ScreenLayout::SHAKE_REACH;
    // The columns beyond the 540-unit screen are split evenly between both sides, and each half
    // must cover the shake.
    EXPECT_GE((bg.w - 540) / 2.0f, reach);
    // The screen is 540 units wide throughout: 720 is 4:3 and 1260 is 21:9.
    for (float h = 720.0f; h <= 1260.0f; h += 10.0f) {
        // Heights here are measured upwards from the screen's bottom edge. The picture spans from
        // seam + 540 down to seam - (bg.h - 540); the first must clear the top h by the shake, the
        // second must lie as far below 0.
        const float seam = ScreenLayout::forScreen(540.0f, h).boardY() + 242.0f;
        EXPECT_GE(seam + 540.0f, h + reach) << h;
        EXPECT_LE(seam - static_cast<float>(bg.h - 540), -reach) << h;
    }
    for (const char* name : {"menu_bg_8.jpg", "ending.jpg"}) {
        Picture p = picture(name);
        EXPECT_GE(p.w, 540) << name;
        EXPECT_GE(p.h, 1260) << name;
    }
}

// Perceived brightness from 0 to 255, as the weights add up to 1. Alpha is ignored.
double luma(const Uint8* px) { return 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2]; }

TEST(ImageShapes, LevelEmblemsFitTheEndScreenCorner) {
    // The end screen centres the emblem 48 units from the left and top edges and pulses it up
    // to 1.1 times its size: the rim must stay within 48 / 1.1 of the cell centre, the faint
    // glow within a circle of about 92 pixels.
    Picture p = picture("itemNew.png");
    ASSERT_EQ(p.w, 1024);
    for (int lv = 1; lv <= 8; ++lv) {
        // The emblems fill two columns of 128-pixel cells from (768, 256). Level 5 is at (768,
        // 512) and level 8 at (896, 640). The division by 2 must come before the multiplication,
        // as it picks the row.
        const int x0 = 768 + (lv - 1) % 2 * 128, y0 = 256 + (lv - 1) / 2 * 128;
        // Three radii for three strengths of alpha: any trace at all, the visible rim, and the
        // mostly opaque badge.
        double reach = 0, solidReach = 0, opaqueReach = 0;
        // The start values are chosen so that a cell without a digit gives a height of -1 - 128 +
        // 1 = -128 and fails the size check.
        int inkTop = 128, inkBottom = -1, ink = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const Uint8* px = p.pixel(x0 + x, y0 + y);
                // Measured from pixel centres to the middle of the cell, hence the half.
                const double d = std::hypot(x + 0.5 - 64, y + 0.5 - 64);
                if (px[3] > 0) reach = std::max(reach, d);
                if (px[3] > 16) solidReach = std::max(solidReach, d);
                if (px[3] > 128) opaqueReach = std::max(opaqueReach, d);
                // the digit's dark outline, inside the coloured disc
                if (d < 28 && px[3] > 230 && luma(px) < 50) {
                    ++ink;
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
            }
        EXPECT_LE(reach, 46.5) << "level " << lv;
        // 48 / 1.1 is about 43.6. Together with the lower bound below, the badge's edge has to
        // fall between 38 and 43.6 pixels from the centre.
        EXPECT_LE(solidReach, 48.0 / 1.1) << "level " << lv << ": the rim is cut off at full pulse";
        EXPECT_GE(opaqueReach, 38.0) << "level " << lv << ": the badge shrank too far";
        EXPECT_EQ(p.alpha(x0 + 64, y0 + 64), 255) << "level " << lv;
        EXPECT_GE(inkBottom - inkTop + 1, 36) << "level " << lv << ": the digit is too small to read";
        EXPECT_GE(ink, 300) << "level " << lv;
    }
}

TEST(ImageShapes, EndBackgroundIsDarkBehindTheLevelRow) {
    // The level row fills the top 100 units of the screen; the background is centred, so on a
    // screen h units tall that is image rows (1300 - h) / 2 on. Its caption is drawn additively
    // in a kind's colour and needs a dark ground with headroom in every channel.
    Picture p = picture("ending.jpg");
    ASSERT_EQ(p.h, 1300);
    for (int screenH : {720, 800, 960, 1170, 1260}) {
        // A 720-unit screen starts at image row 290, a 960-unit one at 170 and a 1260-unit one at
        // 20, so the dark band has to span all of these positions.
        const int top = (p.h - screenH) / 2;
        double sum[3] = {0, 0, 0}, lum = 0;
        const int n = 100 * p.w;
        for (int y = top; y < top + 100; ++y)
            for (int x = 0; x < p.w; ++x) {
                const Uint8* px = p.pixel(x, y);
                for (int c = 0; c < 3; ++c) sum[c] += px[c];
                lum += luma(px);
            }
        EXPECT_LE(lum / n, 40.0) << "screen height " << screenH;
        // Brightness alone would miss a strong blue: a full 255 in that channel adds only about 29
        // to the luma.
        for (int c = 0; c < 3; ++c) EXPECT_LE(sum[c] / n, 90.0) << "channel " << c << ", screen height " << screenH;
    }
    // The darkening stays at the top: below the result panel the backdrop is still bright.
    double lum = 0;
    // With 1300 rows these are rows 840 to 979, the 140 rows that the average divides by.
    for (int y = p.h / 2 + 190; y < p.h / 2 + 330; ++y)
        for (int x = 0; x < p.w; ++x) lum += luma(p.pixel(x, y));
    EXPECT_GE(lum / (140.0 * p.w), 80.0);
}

TEST(ImageShapes, HandFingertipIsAtThePictureCentre) {
    // The hand is a child placed at the guide ball's origin with the default centre anchor.
    Picture p = picture("hand.png");
    // More than 40 of the 144 pixels in a small box around the centre must be solid, so the finger
    // really is there. The next check leaves the tip at most 16 rows above the centre.
    EXPECT_GT(p.opaqueIn(p.w / 2 - 6, p.h / 2 - 2, 12, 12, 128), 40);
    EXPECT_EQ(p.opaqueIn(0, 0, p.w, p.h / 2 - 16, 128), 0) << "nothing above the fingertip";
}

// ------------------------------------------------------------------------------ sounds

class SoundAsset : public testing::TestWithParam<assets::Entry> {};

// The length in bytes is in the open device's format, not the file's. At 44100 Hz, stereo, 16 bit,
// a second takes 176400 bytes, so 88200 bytes last 0.5 s.
double chunkSeconds(const Mix_Chunk* chunk) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    const int bytes = SDL_AUDIO_BITSIZE(format) / 8;
    return static_cast<double>(chunk->alen) / (static_cast<double>(freq) * channels * bytes);
}

TEST_P(SoundAsset, EffectLoadsAndIsAudible) {
    const auto& e = GetParam();
    Mix_Chunk* chunk = Mix_LoadWAV((kResources + e.path).c_str());
    ASSERT_NE(chunk, nullptr) << e.path << ": " << Mix_GetError();
    const double secs = chunkSeconds(chunk);
    EXPECT_GE(secs, e.minSeconds);
    EXPECT_LE(secs, e.maxSeconds);
    int format = 0, channels = 0, freq = 0;
    Uint16 f16 = 0;
    Mix_QuerySpec(&freq, &f16, &channels);
    format = f16;
    int peak = 0;
    // Loudness is measured only when the device runs in native 16-bit samples; in another format
    // the bytes could not be read as Sint16 and just the length is checked.
    if (format == AUDIO_S16SYS) {
        const Sint16* s = reinterpret_cast<const Sint16*>(chunk->abuf);
        // Goes through the samples of all channels. Widening to int first lets -32768 become
        // 32768, which a Sint16 cannot hold. The peak has to exceed 8191, a quarter of full scale.
        for (Uint32 i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        EXPECT_GT(peak, 32767 / 4) << e.path << " is too quiet";
    }
    Mix_FreeChunk(chunk);
}

INSTANTIATE_TEST_SUITE_P(Resources, SoundAsset, testing::ValuesIn(entriesOfType("effect")), testName);

TEST(MusicAsset, MainMusicLoadsAndOutlastsAGame) {
    for (const auto& e : entriesOfType("music")) {
        Mix_Music* music = Mix_LoadMUS((kResources + e.path).c_str());
        ASSERT_NE(music, nullptr) << e.path << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3);
        // SDL_mixer reports an unknown duration as a negative number, which then falls below any
        // minimum of zero or more.
        const double secs = Mix_MusicDuration(music);
        EXPECT_GE(secs, e.minSeconds) << "a game plays the music once and lasts over 100 s";
        EXPECT_LE(secs, e.maxSeconds);
        Mix_FreeMusic(music);
    }
}

// ------------------------------------------------------------------------------ font

TEST(FontAsset, OpensAndCoversTheGameTexts) {
    for (const auto& e : entriesOfType("font")) {
        TTF_Font* font = TTF_OpenFont((kResources + e.path).c_str(), 36);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        // The characters of the tutorial texts and the end screen's level label.
        const std::string chars =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !:()@,.-'%";
        // The string is plain ASCII, so each byte is a code point of its own. Going through
        // unsigned char avoids sign extension in the conversion to 32 bits.
        for (char c : chars)
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(static_cast<unsigned char>(c))))
                << "no glyph for '" << c << "'";
        int w = 0, h = 0;
        // Measures a real label at 36 points; the lower bounds catch a font that opens but yields
        // collapsed or tiny glyphs.
        ASSERT_EQ(TTF_SizeUTF8(font, "level up to 2", &w, &h), 0);
        EXPECT_GT(w, 100);
        EXPECT_GT(h, 20);
        TTF_CloseFont(font);
        EXPECT_TRUE(fileExists(kResources + e.licence)) << "the font ships with its licence";
    }
}

}  // namespace
