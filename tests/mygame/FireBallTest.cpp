/*
 * Drives fire balls frame by frame and checks their heading, the targets they report, how they
 * switch off and how their nodes are reused. The fixture puts each ball on a shared layer and
 * launches it with create(); tick() then moves it. Where targets matter, setCallback() hands the
 * ball a receiver and a path, both locals of the test, and the ball calls back into the Recorder
 * while it is being updated. The last test draws balls instead and checks how much is lit.
 */
#include "mygame/effects/FireBall.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "EffectsTestSupport.h"
#include "mygame/effects/FireBallCallback.h"
#include "mygame/effects/KTParticalFire.h"
#include "qe/JumpTo.h"

namespace {

using fxtest::EffectsTest;
using fxtest::tick;

const qe::Color3B WIND(48, 255, 48);

/// Records every report with where the ball was when it came.
struct Recorder : FireBallCallback {
    // The ball pointer must be set before the first report, as it is read here without a check.
    // ballX gets one entry per report, so index k in both vectors belongs to the same target.
    void onReachTarget(float x, float y) override {
        reports.emplace_back(x, y);
        ballX.push_back(ball->getPositionX());
        if (switchOffOnReport) {
            // Calls off() from inside the ball's own update, so the ball has to cope with being
            // switched off halfway through its targets.
            ball->off();
        }
    }
    FireBall* ball = nullptr;
    bool switchOffOnReport = false;
    std::vector<qe::Vec2> reports;
    std::vector<float> ballX;
};

class FireBallTest : public EffectsTest {
protected:
    // The position is set before create(), and the first argument, 3, is the number of trails that
    // getListFire() returns afterwards.
    FireBall* ball(float x, float y, float speed, float angle, const qe::Color3B& colour = WIND,
                   const char* particle = fxtest::TEST_PARTICLE) {
        auto* b = new FireBall();
        layer->addChild(b);
        b->setPosition(x, y);
        b->create(3, 54.0f, 8.0f, 31.414213f, 16.0f, speed, angle, colour, 36, particle);
        return b;
    }

    // Hiding the ball is not enough: it and each of its trails must be both invisible and
    // unscheduled, or a hidden node would still be updated every frame.
    static bool isOff(const FireBall* b) {
        if (b->isVisible() || b->isUpdateScheduled()) {
            return false;
        }
        for (const KTParticalFire* fire : b->getListFire()) {
            if (fire->isVisible() || fire->isUpdateScheduled()) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(FireBallTest, FliesAlongItsOwnXAxisWithThreeTrails) {
    // Angles are in radians. The last one is about 5.497, or 315 degrees, where the velocity is
    // about (318, -318), so a wrong sign in either part shows up.
    for (float angle : {0.0f, 3.1414213f, 0.7853553f, 0.7853553f + 3 * 1.5707107f}) {
        FireBall* b = ball(270.0f, 480.0f, 450.0f, angle);
        EXPECT_NEAR(b->getVelocityX(), 450.0 * std::cos(double(angle)), 1e-3);
        EXPECT_NEAR(b->getVelocityY(), 450.0 * std::sin(double(angle)), 1e-3);
        // Subtracting the transformed origin removes the ball's position and leaves only its
        // turned x axis, which must match the flight direction in sign as well as size.
        const qe::Vec2 axis = b->convertToWorldSpace(qe::Vec2(1.0f, 0.0f)) - b->convertToWorldSpace(qe::Vec2(0.0f, 0.0f));
        EXPECT_NEAR(axis.x, std::cos(angle), 1e-4) << "angle " << angle;
        EXPECT_NEAR(axis.y, std::sin(angle), 1e-4) << "angle " << angle;
        EXPECT_EQ(b->getListFire().size(), 3u);
        b->off();
    }
}

TEST_F(FireBallTest, ReportsEachTargetOnceAndInOrderAsItPasses) {
    // Frames of 1/60 s, and one long frame that the ball must cut into 0.03 s steps.
    for (float dt : {1.0f / 60, 0.5f}) {
        // With dt 0.5 the ball covers 450 × 0.5 = 225 units in a tick, while targets are 69 apart,
        // so one tick can pass three or more of them.
        FireBall* b = ball(100.0f, 400.0f, 450.0f, 0.0f);
        std::vector<qe::Vec2> path = {{169, 400}, {238, 400}, {307, 400}, {376, 400}, {445, 400}, {514, 400}};
        // A copy is needed because the ball overwrites entries of path as it reports them.
        const std::vector<qe::Vec2> expected = path;
        Recorder recorder;
        recorder.ball = b;
        b->setCallback(&recorder, &path);
        EXPECT_EQ(b->getReach(), 900.0f);
        for (int i = 0; i < 200 && b->isVisible(); ++i) {
            tick(dt);
        }
        EXPECT_EQ(recorder.reports, expected) << "dt " << dt;
        for (std::size_t k = 0; k < recorder.ballX.size() && k < expected.size(); ++k) {
            // Within 450 × 0.03 units of the target for a full step.
            EXPECT_LT(std::fabs(recorder.ballX[k] - expected[k].x), 13.5f) << "dt " << dt << ", target " << k;
        }
        for (const qe::Vec2& p : path) {
            EXPECT_EQ(p, qe::Vec2(FireBall::USED_TARGET, FireBall::USED_TARGET)) << "reported targets are used up";
        }
        EXPECT_TRUE(isOff(b)) << "off once past the right edge";
    }
}

TEST_F(FireBallTest, TargetsInTheBallsOwnColumnAreAllReportedAtTheFirstStep) {
    FireBall* b = ball(270.0f, 400.0f, 450.0f, 0.7853553f);
    // Only x decides when a target is reached: the first step moves the ball about 5.3 units to
    // the right, past x = 270, though the targets lie 69 or 138 units away in y. Reports follow
    // the order of the list, not the distance.
    std::vector<qe::Vec2> path = {{270, 469}, {270, 538}, {270, 331}};
    const std::vector<qe::Vec2> expected = path;
    Recorder recorder;
    recorder.ball = b;
    b->setCallback(&recorder, &path);
    tick(1.0f / 60);
    EXPECT_EQ(recorder.reports, expected);
}

TEST_F(FireBallTest, AReceiverThatSwitchesTheBallOffHearsNothingMore) {
    FireBall* b = ball(100.0f, 400.0f, 450.0f, 0.0f);
    // The first step goes from 100 to 107.5 and passes both 103 and 104, so the second target is
    // already due when the first report switches the ball off.
    std::vector<qe::Vec2> path = {{103, 400}, {104, 400}, {300, 400}};
    Recorder recorder;
    recorder.ball = b;
    recorder.switchOffOnReport = true;
    b->setCallback(&recorder, &path);
    tick(1.0f / 60, 120);
    EXPECT_EQ(recorder.reports.size(), 1u);
    EXPECT_TRUE(isOff(b));
    // The second target keeps its coordinates, which shows that the ball stopped working through
    // the path at once and did not just skip the call.
    EXPECT_EQ(path[1], qe::Vec2(104, 400));
}

TEST_F(FireBallTest, AStillBallStaysUntilSwitchedOffAndEveryBallGoesOffOutsideTheScreen) {
    FireBall* still = ball(270.0f, 480.0f, 0.0f, 0.0f);
    struct Case {
        float x, y, angle;
    };
    // Leaving across each of the four edges.
    const Case leaving[] = {{500, 480, 0.0f}, {40, 480, 3.1414213f}, {270, 920, 1.5707107f}, {270, 40, -1.5707107f}};
    std::vector<FireBall*> flying;
    for (const Case& c : leaving) {
        flying.push_back(ball(c.x, c.y, 450.0f, c.angle));
    }
    // Thirty ticks carry each ball 225 units, enough to cross its edge from any of these starting
    // points, such as from x = 40 to -185.
    tick(1.0f / 60, 30);
    for (const FireBall* b : flying) {
        EXPECT_TRUE(isOff(b)) << "at " << b->getPositionX() << ", " << b->getPositionY();
    }
    tick(1.0f / 60, 600);
    EXPECT_TRUE(still->isVisible());
    EXPECT_TRUE(still->isUpdateScheduled());
    still->off();
    EXPECT_TRUE(isOff(still));
}

TEST_F(FireBallTest, BallsAndTrailParticlesAreReusedSoTheLayerStopsGrowing) {
    // A pool as the board keeps one: the first hidden ball, or a new one.
    std::vector<FireBall*> pool;
    auto take = [&]() {
        for (FireBall* b : pool) {
            if (!b->isVisible()) {
                // off() hides a ball, so it must be shown again here; otherwise the next take() in
                // the same round would hand out the same ball twice.
                b->setVisible(true);
                return b;
            }
        }
        auto* b = new FireBall();
        layer->addChild(b);
        pool.push_back(b);
        return b;
    };
    std::vector<std::size_t> layerChildren;
    for (int round = 0; round < 40; ++round) {
        // Stars: four balls from the middle of the board along the diagonals.
        for (int k = 0; k < 4; ++k) {
            FireBall* b = take();
            b->setPosition(270.0f, 410.0f);
            b->create(3, 64.0f, 8.0f, 31.414213f, 8.0f, 450.0f, 0.7853553f + float(k) * 1.5707107f,
                      qe::Color3B(0, 0, 0), 28, fxtest::TEST_PARTICLE);
        }
        // Out of the screen after 0.85 s; their last particles are gone 0.62 s later.
        tick(1.0f / 60, 90);
        layerChildren.push_back(layer->getChildrenCount());
    }
    EXPECT_EQ(pool.size(), 4u);
    // A trail drops 28 particles a second that live at most 0.64 s, so it never holds more than
    // 19 at once; 40 rounds drop about 11000 particles in all.
    constexpr std::size_t MOST_PER_TRAIL = 19;
    for (const FireBall* b : pool) {
        ASSERT_EQ(b->getListFire().size(), 3u);
        for (const KTParticalFire* fire : b->getListFire()) {
            EXPECT_LE(fire->getListParticle().size(), MOST_PER_TRAIL);
        }
    }
    // The limit is 4 balls plus 12 trails of 19 particles, 232 children, and it holds for every
    // round, not just the last.
    EXPECT_LE(*std::max_element(layerChildren.begin(), layerChildren.end()), 4 + 12 * MOST_PER_TRAIL);
}

TEST_F(FireBallTest, PicturesOfAFireBallInFlightAndOfAStarBall) {
    fxtest::loadGameParticles();
    // A fire ball carried by a jump, as the board throws them.
    auto* fire = new FireBall();
    layer->addChild(fire);
    fire->setPosition(120.0f, 300.0f);
    fire->create(3, 54.0f, 5.0f, 15.707107f, 8.0f, 0.0f, 0.0f, qe::Color3B(240, 72, 16), 33, "star4");
    // The ball has speed 0, so the jump action alone moves it.
    fire->runAction(qe::JumpTo::create(0.75f, qe::Vec2(420.0f, 300.0f), 50.0f, 1));
    qetest::runFrames(27);
    EXPECT_GT(fxtest::drawAndCountLit("fire_ball"), 300);
    fire->off();
    // Gives the first ball's remaining particles time to vanish, so that they don't count towards
    // the second picture.
    qetest::runFrames(60);

    // A star ball: black means every trail particle gets its own colour.
    ball(100.0f, 200.0f, 450.0f, 0.7853553f, qe::Color3B(0, 0, 0), "star4");
    qetest::runFrames(30);
    EXPECT_GT(fxtest::drawAndCountLit("star_ball"), 300);
}

}  // namespace
