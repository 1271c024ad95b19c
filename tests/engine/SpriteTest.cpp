/*
 * Checks sprites from two sides: what they report at once, such as size, texture and displayed
 * frame, and which pixels they leave in a grabbed frame. Sprites get their pictures from generated
 * textures, from named frames or from files through shared caches. These caches outlive a single
 * test, so decode counts are compared as differences, and switched modes or folders are put back.
 * Files may be decoded when the sprite is created or when it is first drawn, and both ways must
 * give the same picture.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "HeadlessEngine.h"
#include "Platform.h"
#include "qe/FileUtils.h"
#include "qe/Sprite.h"
#include "qe/SpriteFrame.h"
#include "qe/SpriteFrameCache.h"
#include "qe/Texture2D.h"
#include "qe/TextureCache.h"

using qetest::colorNear;
using qetest::pixelAt;

namespace qe::test {
namespace {

const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kWhite{255, 255, 255, 255};

class SpriteTest : public EngineTest {
protected:
    // The engine is brought up before the base fixture runs, because the tests below create
    // textures and render frames.
    void SetUp() override {
        qetest::ensureEngine();
        EngineTest::SetUp();
    }
    // 40 × 20: left half red, right half blue; the top 5 rows of the blue half are green.
    static Texture2D* quarters() {
        return qetest::makeTexture(40, 20, [](int x, int y) {
            if (x < 20) {
                return kRed;
            }
            return y < 5 ? kGreen : kBlue;
        });
    }
    static int countOf(const std::string& haystack, const std::string& needle) {
        int n = 0;
        // The search goes on one character after each hit, so overlapping occurrences would be
        // counted too.
        for (auto pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) {
            ++n;
        }
        return n;
    }
};

TEST_F(SpriteTest, ContentSizeFollowsTheTextureRectangleAndTheFrame) {
    Texture2D* texture = quarters();
    Sprite* whole = Sprite::createWithTexture(texture);
    EXPECT_EQ(whole->getContentSize(), Size(40, 20));
    EXPECT_EQ(whole->getTextureRect(), Rect(0, 0, 40, 20));

    SpriteFrame* right = SpriteFrame::createWithTexture(texture, Rect(20, 0, 20, 5));
    Sprite* s = Sprite::createWithSpriteFrame(right);
    // The size is that of the frame's rectangle, 20 x 5, not of the 40 x 20 texture, and it has to
    // follow when the frame is exchanged below.
    EXPECT_EQ(s->getContentSize(), Size(20, 5));
    EXPECT_TRUE(s->isFrameDisplayed(right));

    SpriteFrame* left = SpriteFrame::createWithTexture(texture, Rect(0, 0, 10, 10));
    s->setSpriteFrame(left);
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    EXPECT_FALSE(s->isFrameDisplayed(right));
    EXPECT_TRUE(s->isFrameDisplayed(left));
}

TEST_F(SpriteTest, FramesByNameComeFromTheCache) {
    Texture2D* texture = quarters();
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 4)), "test-frame");
    SpriteFrame* cached = cache.getSpriteFrameByName("test-frame");
    ASSERT_NE(cached, nullptr);
    Sprite* s = Sprite::createWithSpriteFrameName("test-frame");
    EXPECT_TRUE(s->isFrameDisplayed(cached));

    // A name not in the cache: an empty sprite, and setSpriteFrame leaves a sprite as it was;
    // the name is logged once.
    testing::internal::CaptureStderr();
    Sprite* none = Sprite::createWithSpriteFrameName("no-such-frame");
    Sprite::createWithSpriteFrameName("no-such-frame");
    // Third miss of the same name, through another method: the three share one log entry. Since
    // this counts occurrences of the name, that entry may mention it just once.
    s->setSpriteFrame("no-such-frame");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(log, "no-such-frame"), 1) << log;
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getTexture(), nullptr);
    EXPECT_TRUE(s->isFrameDisplayed(cached));

    // Replacing a cached frame keeps the old one alive for whoever holds it.
    cached->retain();
    cache.addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(4, 4, 4, 4)), "test-frame");
    EXPECT_NE(cache.getSpriteFrameByName("test-frame"), cached);
    EXPECT_EQ(cached->getRect(), Rect(0, 0, 4, 4));
    cached->release();
}

TEST_F(SpriteTest, FileIsDecodedOnceAndAMissingFileIsLoggedOnceAndDrawsNothing) {
    Scene* scene = qetest::freshScene();
    TextureCache& cache = TextureCache::getInstance();
    const int before = cache.getDecodeCount();
    Sprite* a = Sprite::create("hand.png");
    Sprite* b = Sprite::create("hand.png");
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(cache.getTextureForKey("hand.png"), a->getTexture());
    const int afterOne = cache.getDecodeCount();
    EXPECT_LE(afterOne - before, 1);  // an earlier test may have decoded it already

    testing::internal::CaptureStderr();
    Sprite* missing = Sprite::create("no-such-picture.png");
    Sprite::create("no-such-picture.png");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(log, "no-such-picture.png"), 1) << log;
    // A missing file does not count as a decode, neither at the first attempt nor at the second.
    EXPECT_EQ(cache.getDecodeCount(), afterOne);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));

    missing->setPosition(270, 480);
    // Scaling a size of 0 x 0 by 50 still gives nothing, so the pixel keeps the black of the empty
    // scene.
    missing->setScale(50);
    scene->addChild(missing);
    EXPECT_TRUE(colorNear(pixelAt(qetest::grabFrame(), 270, 480), Color4B(0, 0, 0, 255)));
}

TEST_F(SpriteTest, APictureDecodedOnFirstDrawHasItsSizeAtOnceAndDrawsTheSamePixels) {
    TextureCache& cache = TextureCache::getInstance();
    for (const char* file : {"hand.png", "backgroundVer3.jpg"}) {
        SCOPED_TRACE(file);
        platform::Image decoded;
        ASSERT_TRUE(platform::decodeImage(FileUtils::getInstance().fullPathForFilename(file), decoded));
        // Renders the same scene with one of the two decoding modes and returns the raw pixels.
        // The cache is emptied first, or the second run would reuse the decoded texture, and the
        // mode is set before create(), which is where it takes effect. In the deferred mode the
        // decode count must rise by 1 during grabFrame(), in the eager one during create().
        auto frameWith = [&](bool onFirstDraw) {
            cache.removeAllTextures();
            cache.setDecodeOnFirstDraw(onFirstDraw);
            Scene* scene = qetest::freshScene();
            const int before = cache.getDecodeCount();
            Sprite* sprite = Sprite::create(file);
            EXPECT_EQ(sprite->getContentSize(), Size(float(decoded.width), float(decoded.height)));
            EXPECT_EQ(sprite->getTexture()->isPending(), onFirstDraw);
            EXPECT_EQ(cache.getDecodeCount() - before, onFirstDraw ? 0 : 1);
            sprite->setPosition(250, 470);
            sprite->setRotation(20);
            scene->addChild(sprite);
            platform::Image frame = qetest::grabFrame();
            EXPECT_FALSE(sprite->getTexture()->isPending());
            EXPECT_EQ(cache.getDecodeCount() - before, 1);
            return frame.rgba;
        };
        const std::vector<uint8_t> deferred = frameWith(true);
        // The eager run comes last and so leaves the shared cache decoding at creation for the
        // tests that follow. The comparison is exact, without a tolerance.
        const std::vector<uint8_t> eager = frameWith(false);
        EXPECT_TRUE(deferred == eager);
    }
}

TEST_F(SpriteTest, OpaquePicturesCoverWhatIsUnderThemAndStillFadeWithTheirOpacity) {
    Scene* scene = qetest::freshScene();
    Texture2D* under = qetest::makeTexture(8, 8, kBlue);
    Texture2D* opaque = qetest::makeTexture(8, 8, Color4B(200, 100, 50, 255));
    Texture2D* seeThrough = qetest::makeTexture(8, 8, Color4B(200, 100, 50, 128));
    EXPECT_TRUE(opaque->isOpaque());
    EXPECT_FALSE(seeThrough->isOpaque());
    Sprite* back = Sprite::createWithTexture(under);
    back->setPosition(270, 480);
    back->setScale(60);
    scene->addChild(back);
    // Half transparency comes once from the sprite's opacity and once from the texture's alpha,
    // and both must give the same mix with the blue: 200 x 128/255 is about 100, 100 becomes 50,
    // and 50 becomes 25 + 127 = 152. An opaque texture therefore still needs blending once its
    // sprite fades. The squares are 80 wide and 120 apart, so they do not touch.
    const struct {
        Texture2D* texture;
        uint8_t opacity;
        float x;
        Color4B expected;
    } cases[] = {
        {opaque, 255, 150, Color4B(200, 100, 50, 255)},
        {opaque, 128, 270, Color4B(100, 50, 152, 255)},
        {seeThrough, 255, 390, Color4B(100, 50, 152, 255)},
    };
    for (const auto& c : cases) {
        Sprite* s = Sprite::createWithTexture(c.texture);
        s->setPosition(c.x, 480);
        s->setScale(10);
        s->setOpacity(c.opacity);
        scene->addChild(s);
    }
    const platform::Image frame = qetest::grabFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_TRUE(colorNear(pixelAt(frame, int(c.x), 480), c.expected, 3));
    }
    // Beside them the backing is untouched.
    EXPECT_TRUE(colorNear(pixelAt(frame, 270, 300), kBlue));
}

TEST_F(SpriteTest, ImageSizeIsReadFromHeadersAndBrokenHeadersAreRefused) {
    const std::string dir = qetest::makeTempDir();
    // The explicit length is needed because the literal contains zero bytes, at which a plain C
    // string would end. The 24 bytes are the signature (8), the chunk length (4), IHDR (4), then
    // width and height in big-endian order: 0x12c is 300, and 7. Cutting at 20 thus loses the
    // height.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\x07", 24);
    const struct {
        const char* name;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"whole-header.png", png, true},
        {"short.png", png.substr(0, 20), false},
        {"not-ihdr.png", png.substr(0, 12) + "IDAT" + png.substr(16), false},
        {"jpeg-without-frame.jpg", std::string("\xff\xd8\xff\xe0\0\x04" "ab", 8), false},
        {"text.png", "not a picture at all", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        ASSERT_TRUE(FileUtils::getInstance().writeFileAtomically(path, c.bytes, false));
        int w = 0;
        int h = 0;
        // The size is compared for the good header alone; after a refusal nothing is assumed about
        // w and h.
        EXPECT_EQ(platform::readImageSize(path, w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, 300);
            EXPECT_EQ(h, 7);
        }
    }
    int w = 0;
    int h = 0;
    EXPECT_FALSE(platform::readImageSize(dir + "/missing.png", w, h));
}

TEST_F(SpriteTest, APictureWhosePixelsCannotBeDecodedDrawsNothing) {
    // A whole header (300 x 7) and then no image data: the size is known at once, the decoding
    // on first draw fails, and the sprite must leave what is under it as it was.
    const std::string dir = qetest::makeTempDir();
    const std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\x07", 24);
    ASSERT_TRUE(FileUtils::getInstance().writeFileAtomically(
        dir + "/broken.png", header + "\x08\x06\0\0\0 garbage", false));
    TextureCache& cache = TextureCache::getInstance();
    cache.setDecodeOnFirstDraw(true);
    Scene* scene = qetest::freshScene();
    Sprite* under = Sprite::createWithTexture(qetest::makeTexture(8, 8, kBlue));
    under->setPosition(270, 480);
    under->setScale(40);
    scene->addChild(under);
    FileUtils& files = FileUtils::getInstance();
    const std::string resources = files.getResourceDirectory();
    // The resource folder is shared by the whole engine, so it points at the temporary one just
    // long enough for create() to find the file.
    files.setResourceDirectory(dir);
    Sprite* broken = Sprite::create("broken.png");
    files.setResourceDirectory(resources);
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(broken->getTexture(), nullptr);
    EXPECT_EQ(broken->getContentSize(), Size(300, 7));
    broken->setPosition(270, 480);
    // 7 x 20 = 140 high and 300 wide, centred on the probed pixel, so a picture drawn in spite of
    // the failure would hide the blue there.
    broken->setScale(1, 20);
    scene->addChild(broken);
    testing::internal::CaptureStderr();
    const platform::Image frame = qetest::grabFrame();
    const std::string log = testing::internal::GetCapturedStderr();
    // Put back before the checks below, so that later tests find the cache decoding at creation
    // again.
    cache.setDecodeOnFirstDraw(false);
    EXPECT_NE(log.find("broken.png"), std::string::npos) << log;
    EXPECT_TRUE(colorNear(pixelAt(frame, 270, 480), kBlue))
        << "the undecodable picture drew over the sprite under it";
}

TEST_F(SpriteTest, RectangleAndFlipsPickTheRightPixels) {
    struct Case {
        const char* name;
        Rect rect;
        bool flipX, flipY;
        Color4B leftTop, rightBottom;
    };
    // The sprite is drawn 10× enlarged with its bottom-left corner at (100, 100).
    const Case cases[] = {
        {"whole", Rect(0, 0, 40, 20), false, false, kRed, kBlue},
        {"flipped x", Rect(0, 0, 40, 20), true, false, kGreen, kRed},
        {"flipped y", Rect(0, 0, 40, 20), false, true, kRed, kGreen},
        {"right half", Rect(20, 0, 20, 20), false, false, kGreen, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = qetest::freshScene();
        Sprite* s = Sprite::createWithTexture(quarters(), c.rect);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        // With the anchor at the corner, setPosition places the bottom left of the sprite instead
        // of its middle.
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(100, 100);
        // Keeps the drawn width at 400 for either rectangle: 40 columns are scaled by 10, 20
        // columns by 10 / 0.5 = 20. The same two probes then fit every case.
        s->setScale(10.0f / (c.rect.size.width / 40.0f), 10);
        scene->addChild(s);
        const auto image = qetest::grabFrame();
        // (110, 295) falls on the second column and the top row, (490, 105) on the last column and
        // the bottom row. Flipping x turns them into a green pixel of the right half and a red one
        // of the left; flipping y brings the green strip down to the second probe.
        EXPECT_TRUE(colorNear(pixelAt(image, 110, 295), c.leftTop));
        EXPECT_TRUE(colorNear(pixelAt(image, 490, 105), c.rightBottom));
    }
}

TEST_F(SpriteTest, ColourAndOpacityTintThePicture) {
    Scene* scene = qetest::freshScene();
    Sprite* s = Sprite::createWithTexture(qetest::makeTexture(4, 4, kWhite));
    s->setPosition(270, 480);
    s->setScale(20);
    s->setColor(Color3B(255, 128, 0));
    s->setOpacity(128);
    scene->addChild(s);
    // White times the tint is (255, 128, 0); at opacity 128 over black about half remains, 128 and
    // 64. The tolerance of 3 absorbs rounding in the two multiplications.
    EXPECT_TRUE(colorNear(pixelAt(qetest::grabFrame(), 270, 480), Color4B(128, 64, 0, 255), 3));
}

}  // namespace
}  // namespace qe::test
