// Pictures packed into one texture (TextureCache::packTogether) look exactly as they do with a
// texture each, edges and outlines included, and a frame of them is one draw call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "HeadlessEngine.h"
#include "Platform.h"
#include "qe/Director.h"
#include "qe/FileUtils.h"
#include "qe/FrameOutlines.h"
#include "qe/Label.h"
#include "qe/Renderer.h"
#include "qe/Scene.h"
#include "qe/Sprite.h"
#include "qe/Texture2D.h"
#include "qe/TextureCache.h"

namespace qe::test {
namespace {

// A picture of noise: each texel its own colour, so a pixel shows which texels it sampled,
// and its edge texels differ from every other picture's. A round one is fully transparent
// beyond 12 texels from its centre.
platform::Image noise(int width, int height, unsigned seed, bool round) {
    platform::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    unsigned state = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            for (int c = 0; c < 4; ++c) {
                state = state * 1103515245u + 12345u;
                p[c] = uint8_t(state >> 16);
            }
            p[3] = uint8_t(128 + p[3] / 2);
            const float dx = float(x) + 0.5f - float(width) / 2;
            const float dy = float(y) + 0.5f - float(height) / 2;
            if (round && dx * dx + dy * dy > 144.0f) {
                p[3] = 0;
            }
        }
    }
    return image;
}

struct Picture {
    const char* file;
    int width;
    int height;
    bool round;
};

// Sizes that leave rows of the page half empty, and an outlined round one.
const Picture kPictures[] = {
    {"page-wide.png", 37, 9, false},
    {"page-square.png", 16, 16, false},
    {"page-tall.png", 5, 23, false},
    {"page-round.png", 32, 32, true},
};
// What the outlines file says of the round one: an octagon around its visible texels and the
// ring of their neighbours.
const char* const kOutlines =
    "page-round.png 0 0 32 32 8.5 2.5 23.5 2.5 29.5 8.5 29.5 23.5 23.5 29.5 8.5 29.5 2.5 23.5 2.5 8.5\n";

class TexturePageTest : public EngineTest {
protected:
    void SetUp() override {
        qetest::ensureEngine();
        EngineTest::SetUp();
        static const std::string dir = [] {
            const std::string d = qetest::makeTempDir();
            unsigned seed = 7;
            for (const Picture& p : kPictures) {
                EXPECT_TRUE(platform::savePng(d + "/" + p.file, noise(p.width, p.height, seed++, p.round)));
            }
            EXPECT_TRUE(FileUtils::getInstance().writeFileAtomically(d + "/outlines.txt", kOutlines, false));
            std::vector<std::string> names;
            for (const Picture& p : kPictures) {
                names.push_back(p.file);
            }
            TextureCache::getInstance().packTogether(names);
            return d;
        }();
        FileUtils& files = FileUtils::getInstance();
        m_resources = files.getResourceDirectory();
        files.setResourceDirectory(dir);
        TextureCache::getInstance().removeAllTextures();
        m_dir = dir;
    }
    void TearDown() override {
        TextureCache& cache = TextureCache::getInstance();
        cache.removeAllTextures();
        cache.setDecodeOnFirstDraw(false);
        FileUtils::getInstance().setResourceDirectory(m_resources);
        EngineTest::TearDown();
    }

    // The same pixels and outlines in a texture of its own.
    Texture2D* alone(const Picture& p) {
        platform::Image image;
        EXPECT_TRUE(platform::decodeImage(m_dir + "/" + p.file, image));
        Texture2D* texture = qetest::makeTexture(image.width, image.height, [&](int x, int y) {
            const uint8_t* c = &image.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
            return Color4B(c[0], c[1], c[2], c[3]);
        });
        texture->setOutlines(FrameOutlines::parse(kOutlines)[p.file]);
        return texture;
    }

    std::string m_resources;
    std::string m_dir;
};

int largestDifference(const platform::Image& a, const platform::Image& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) {
        largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    }
    return a.rgba.size() == b.rgba.size() ? largest : 256;
}

// Each picture, whole and as a strip along each of its edges, enlarged by a factor that puts
// pixel centres between texels, turned and mirrored: linear filtering reaches past every
// edge, where a page has its neighbours' texels unless the border repeats the edge.
TEST_F(TexturePageTest, APackedPictureDrawsThePixelsOfItsOwnTexture) {
    struct View {
        const char* name;
        float rotation;
        bool flipped;
    } views[] = {{"upright", 0.0f, false}, {"turned", 23.0f, false}, {"mirrored", -61.0f, true}};
    for (bool onFirstDraw : {true, false}) {
        TextureCache& cache = TextureCache::getInstance();
        cache.removeAllTextures();
        cache.setDecodeOnFirstDraw(onFirstDraw);
        // Every picture is in its place before any is compared, so that one written over
        // another's texels or border would show.
        for (const Picture& p : kPictures) {
            ASSERT_NE(cache.addImage(p.file), nullptr);
            cache.addImage(p.file)->getName();
        }
        for (const Picture& p : kPictures) {
            const float w = float(p.width);
            const float h = float(p.height);
            const Rect rects[] = {Rect(0, 0, w, h), Rect(0, 0, 2, h), Rect(w - 2, 0, 2, h), Rect(0, 0, w, 2),
                                  Rect(0, h - 2, w, 2)};
            for (const Rect& rect : rects) {
                for (const View& view : views) {
                    SCOPED_TRACE(std::string(p.file) + " " + view.name + (onFirstDraw ? " on first draw" : "") +
                                 " rect " + std::to_string(int(rect.origin.x)) + "," +
                                 std::to_string(int(rect.origin.y)) + " " + std::to_string(int(rect.size.width)) +
                                 "x" + std::to_string(int(rect.size.height)));
                    // Sprites are made after the fresh scene's frame, which drains the pool.
                    auto frameOf = [&](auto makeSprite) {
                        Scene* scene = qetest::freshScene();
                        Sprite* sprite = makeSprite();
                        sprite->setPosition(270.3f, 480.6f);
                        sprite->setScale(300.0f / std::max(rect.size.width, rect.size.height) + 0.37f);
                        sprite->setRotation(view.rotation);
                        sprite->setFlippedX(view.flipped);
                        scene->addChild(sprite);
                        return qetest::grabFrame();
                    };
                    const platform::Image fromPage = frameOf([&] {
                        Sprite* packed = Sprite::create(p.file, rect);
                        EXPECT_NE(packed->getTexture()->getPage(), nullptr);
                        EXPECT_EQ(packed->getTexture()->getPixelsWide(), p.width);
                        EXPECT_EQ(packed->getTexture()->getPixelsHigh(), p.height);
                        return packed;
                    });
                    const Renderer::Fill pageFill = Director::getInstance().getRenderer()->getFillLastFrame();
                    const platform::Image own = frameOf([&] { return Sprite::createWithTexture(alone(p), rect); });
                    const Renderer::Fill ownFill = Director::getInstance().getRenderer()->getFillLastFrame();
                    // The texture coordinates differ in their last bits, which moves a filter
                    // weight by a step here and there (a level or two at this enlargement); a
                    // neighbour's texel would be off by tens of levels.
                    EXPECT_LE(largestDifference(fromPage, own), 2);
                    // The outline still trims the packed frame.
                    EXPECT_DOUBLE_EQ(pageFill.blended, ownFill.blended);
                }
            }
        }
    }
}

TEST_F(TexturePageTest, PicturesOfAPageDecodeOnFirstDrawAndDrawInOneCall) {
    TextureCache& cache = TextureCache::getInstance();
    cache.setDecodeOnFirstDraw(true);
    Scene* scene = qetest::freshScene();
    std::vector<Sprite*> sprites;
    float x = 60;
    for (const Picture& p : kPictures) {
        Sprite* s = Sprite::create(p.file);
        EXPECT_TRUE(s->getTexture()->isPending()) << p.file;
        s->setPosition(x, 300);
        s->setVisible(false);
        scene->addChild(s);
        sprites.push_back(s);
        x += 120;
    }
    const Texture2D* page = sprites[0]->getTexture()->getPage();
    ASSERT_NE(page, nullptr);
    const int before = cache.getDecodeCount();
    sprites[1]->setVisible(true);
    qetest::runFrames(1);
    EXPECT_EQ(cache.getDecodeCount() - before, 1) << "only what is drawn is decoded";
    EXPECT_TRUE(sprites[0]->getTexture()->isPending());
    EXPECT_EQ(Director::getInstance().getRenderer()->getDrawCallsLastFrame(), 1);

    for (Sprite* s : sprites) {
        EXPECT_EQ(s->getTexture()->getPage(), page);
        s->setVisible(true);
    }
    qetest::runFrames(1);
    EXPECT_EQ(cache.getDecodeCount() - before, int(std::size(kPictures)));
    EXPECT_EQ(Director::getInstance().getRenderer()->getDrawCallsLastFrame(), 1);
}

// A GL context that is lost (a browser's WebGL context can be) takes every GL object with it:
// once a new one is current, pictures in a page and on their own, text and textures of pixels
// are made again, under new names, and the frame comes out the same.
TEST_F(TexturePageTest, AfterALostContextEveryTextureIsMadeAgain) {
    Texture2D::setKeepsPixels(true);
    TextureCache& cache = TextureCache::getInstance();
    ASSERT_TRUE(platform::savePng(m_dir + "/alone.png", noise(21, 13, 99, false)));
    Scene* scene = qetest::freshScene();
    Sprite* packed = Sprite::create(kPictures[0].file);
    Sprite* own = Sprite::create("alone.png");
    Sprite* pixels = Sprite::createWithTexture(alone(kPictures[3]));
    std::string font;
    ASSERT_TRUE(FileUtils::getInstance().readFile(QUINTAVO_SOURCE_DIR "/Resources/fonts/Marker_Felt.ttf", font));
    ASSERT_TRUE(FileUtils::getInstance().writeFileAtomically(m_dir + "/font.ttf", font, false));
    Label* text = Label::createWithTTF("Quintavo", "font.ttf", 40);
    float y = 200.0f;
    for (Node* node : std::vector<Node*>{packed, own, pixels, text}) {
        node->setPosition(270.0f, y);
        node->setScale(3.0f);
        scene->addChild(node);
        y += 150.0f;
    }
    const platform::Image before = qetest::grabFrame();
    ASSERT_NE(text->getTexture(), nullptr);
    const std::vector<unsigned> names = {packed->getTexture()->getName(), own->getTexture()->getName(),
                                         pixels->getTexture()->getName(), text->getTexture()->getName()};

    Director::getInstance().graphicsContextRestored();
    const platform::Image after = qetest::grabFrame();
    Texture2D::setKeepsPixels(false);
    EXPECT_EQ(largestDifference(before, after), 0);
    const std::vector<Texture2D*> textures = {packed->getTexture(), own->getTexture(), pixels->getTexture(),
                                              text->getTexture()};
    for (std::size_t i = 0; i < textures.size(); ++i) {
        EXPECT_NE(textures[i]->getName(), 0u) << i;
        EXPECT_NE(textures[i]->getName(), names[i]) << i << ": made again";
    }
    EXPECT_TRUE(Director::getInstance().getRenderer()->isReady());
    cache.removeAllTextures();
}

}  // namespace
}  // namespace qe::test
