/*
 * Plays a list of sprite frames by stepping through two parallel lists, one of frame ids and one
 * of durations. The animation overloads prepare those lists and the step count, then kickAnimation
 * shows step 0 and schedules the updates; frames must therefore be set before an animation starts.
 * update spends the elapsed time on the steps and reports changes, wraps and the end to the
 * receiver. Since the receiver may restart or stop the sprite from inside a call, a generation
 * counter tells update when its own state is out of date.
 */
#include "framework/KTAniSprite.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "framework/AniSpriteCallback.h"
#include "framework/ITEAssert.h"
#include "framework/SpriteUtils.h"
#include "qe/SpriteFrame.h"
#include "qe/SpriteFrameCache.h"
#include "qe/TextureCache.h"

KTAniSprite::KTAniSprite() = default;

// Virtual calls made during construction reach this class's versions, not those of a subclass.
KTAniSprite::KTAniSprite(const char* fileName, float x, float y, float w, float h, int columns, int rows) {
    createAniSprite(fileName, x, y, w, h, columns, rows);
}

KTAniSprite::~KTAniSprite() = default;

// The flag limits the autorelease to the first successful set-up, as createAniSprite may be called
// again with new frames. After a failure the creator still holds its reference.
void KTAniSprite::afterInit(bool ok) {
    if (ok && !m_handedToPool) {
        m_handedToPool = true;
        autorelease();
    }
}

void KTAniSprite::createAniSprite(SpriteFrameList* frames) {
    m_frames = frames;
    m_stepCount = frameCount();
    if (m_running) {
        stop();
    }
    afterInit(initWithSpriteFrame(frames && !frames->empty() ? frames->front() : nullptr));
}

void KTAniSprite::createAniSprite(const char* fileName, float x, float y, float w, float h, int columns,
                                  int rows) {
    auto list = std::make_unique<SpriteFrameList>();
    auto& cache = qe::SpriteFrameCache::getInstance();
    qe::Texture2D* texture = nullptr;
    bool textureLoaded = false;
    char name[512];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int index = c + columns * r;
            // Cell 3 of "sheet.png" is cached as "sheet.png3".
            std::snprintf(name, sizeof name, "%s%d", fileName, index);
            qe::SpriteFrame* frame = cache.getSpriteFrameByName(name);
            if (!frame) {
                // The texture is requested at the first name missing from the cache, and once at
                // most, even if that request yields nothing.
                if (!textureLoaded) {
                    texture = qe::TextureCache::getInstance().addImage(fileName);
                    textureLoaded = true;
                }
                frame = qe::SpriteFrame::createWithTexture(texture,
                                                           SpriteUtils::cellRect(x, y, w, h, columns, rows, index));
                if (frame) {
                    cache.addSpriteFrame(frame, name);
                }
            }
            // A null frame is stored too, so that list positions keep matching cell indices.
            list->push_back(frame);
        }
    }
    // This frees the previous own list, to which m_frames may still point; the next call repoints
    // it before anything reads it.
    m_ownFrames = std::move(list);
    createAniSprite(m_ownFrames.get());
}

bool KTAniSprite::initWithSpriteFrame(qe::SpriteFrame* frame) {
    ITE_ASSERT(frame != nullptr, "Classes/framework/KTAniSprite.cpp");
    if (!frame) {
        return false;
    }
    const bool ok = qe::Sprite::initWithTexture(frame->getTexture(), frame->getRect());
    setSpriteFrame(frame);
    return ok;
}

int KTAniSprite::frameCount() const { return m_frames ? static_cast<int>(m_frames->size()) : 0; }

void KTAniSprite::setSpriteFrameList(SpriteFrameList* frames) {
    m_frames = frames;
    m_stepCount = frameCount();
    if (m_running) {
        stop();
    }
    // The list must not be empty, or at(0) throws.
    setSpriteFrame(m_frames->at(0));
}

void KTAniSprite::setCallback(AniSpriteCallback* callback) { m_callback = callback; }

void KTAniSprite::makeDefaultIds(int count) {
    m_ownIds.clear();
    for (int i = 0; i < count; ++i) {
        m_ownIds.push_back(i);
    }
    m_frameIds = &m_ownIds;
}

void KTAniSprite::makeRangeIds(int first, int last) {
    m_ownIds.clear();
    for (int i = first; i <= last; ++i) {
        m_ownIds.push_back(i);
    }
    m_frameIds = &m_ownIds;
}

void KTAniSprite::makeUniformDurations(float time, int count) {
    // A range whose last id lies before its first gives a negative count, which would turn into a
    // huge size without the clamp.
    m_ownDurations.assign(static_cast<std::size_t>(std::max(count, 0)), time);
    m_durations = &m_ownDurations;
}

static int sizeOf(const std::vector<int>* list) { return static_cast<int>(list->size()); }
static int sizeOf(const std::vector<float>* list) { return static_cast<int>(list->size()); }

void KTAniSprite::animation(float time) {
    m_stepCount = frameCount();
    makeDefaultIds(m_stepCount);
    makeUniformDurations(time, m_stepCount);
    kickAnimation();
}

void KTAniSprite::animation(float time, int loops) {
    animation(time);
    // Set after the start, because kickAnimation resets the count to -1; onAniStart therefore does
    // not see the requested loops yet.
    m_loopsLeft = loops;
}

void KTAniSprite::animation(float time, std::vector<int>* frameIds) {
    // The shorter list decides: 8 frames with 5 ids make 5 steps. The id values are not checked
    // here; at() throws when a step with an id outside the frames is shown.
    m_stepCount = std::min(frameCount(), sizeOf(frameIds));
    m_frameIds = frameIds;
    makeUniformDurations(time, m_stepCount);
    kickAnimation();
}

void KTAniSprite::animation(float time, std::vector<int>* frameIds, int loops) {
    animation(time, frameIds);
    m_loopsLeft = loops;
}

void KTAniSprite::animation(float time, int first, int last) {
    // First 2 and last 5 make four steps with the ids 2, 3, 4 and 5.
    m_stepCount = std::min(frameCount(), last - first + 1);
    makeRangeIds(first, last);
    makeUniformDurations(time, m_stepCount);
    kickAnimation();
}

void KTAniSprite::animation(float time, int first, int last, int loops) {
    animation(time, first, last);
    m_loopsLeft = loops;
}

void KTAniSprite::animation(std::vector<float>* durations) {
    m_stepCount = std::min(frameCount(), sizeOf(durations));
    makeDefaultIds(m_stepCount);
    m_durations = durations;
    kickAnimation();
}

void KTAniSprite::animation(std::vector<float>* durations, int loops) {
    animation(durations);
    m_loopsLeft = loops;
}

void KTAniSprite::animation(std::vector<float>* durations, std::vector<int>* frameIds) {
    m_stepCount = std::min({frameCount(), sizeOf(durations), sizeOf(frameIds)});
    m_frameIds = frameIds;
    m_durations = durations;
    kickAnimation();
}

void KTAniSprite::animation(std::vector<float>* durations, std::vector<int>* frameIds, int loops) {
    animation(durations, frameIds);
    m_loopsLeft = loops;
}

void KTAniSprite::animation(std::vector<float>* durations, int first, int last) {
    m_stepCount = std::min({frameCount(), sizeOf(durations), last - first + 1});
    makeRangeIds(first, last);
    m_durations = durations;
    kickAnimation();
}

void KTAniSprite::animation(std::vector<float>* durations, int first, int last, int loops) {
    animation(durations, first, last);
    m_loopsLeft = loops;
}

void KTAniSprite::kickAnimation() {
    ++m_generation;
    // Taking the sprite out of the tree switches its update off without telling it, so a
    // running sprite that was removed and added back is switched on again here.
    if (!m_running || !isUpdateScheduled()) {
        m_running = true;
        scheduleUpdate();
    }
    // Reads entry 0 of the ids and durations, so both must be filled before the kick; with an
    // empty list at() throws.
    setBreakFrame(0);
    m_loopsLeft = -1;
    if (m_callback) {
        m_callback->onAniStart(this);
    }
}

void KTAniSprite::stop() {
    ++m_generation;
    m_running = false;
    unscheduleUpdate();
}

void KTAniSprite::setFrame(int step) {
    m_currentStep = step;
    // Two look-ups: with the ids {4, 2}, step 1 shows frame 2.
    setSpriteFrame(m_frames->at(static_cast<std::size_t>(m_frameIds->at(static_cast<std::size_t>(step)))));
}

void KTAniSprite::setBreakFrame(int step) {
    m_currentStep = step;
    m_timeLeft = m_durations->at(static_cast<std::size_t>(step));
    setSpriteFrame(m_frames->at(static_cast<std::size_t>(m_frameIds->at(static_cast<std::size_t>(step)))));
}

void KTAniSprite::setCurrendIdex(int index) {
    if (m_frames && index >= 0 && index < frameCount()) {
        setSpriteFrame((*m_frames)[static_cast<std::size_t>(index)]);
    }
}

float KTAniSprite::getWidth() { return getBoundingBox().size.width; }

float KTAniSprite::getHeight() { return getBoundingBox().size.height; }

void KTAniSprite::update(float dt) {
    if (!m_running || m_stepCount <= 0) {
        return;
    }
    const unsigned generation = m_generation;
    // With steps of 0.1, 0.02 left and a dt of 0.25, the time falls to -0.23; three steps bring it
    // to -0.13, -0.03 and 0.07, and the loop ends.
    m_timeLeft -= dt;
    // Guards against a pass with no duration at all, which would never leave the loop.
    int stepsSinceMark = 0;
    float mark = m_timeLeft;
    while (m_timeLeft <= 0.0f) {
        // Tested before the wrap, so the last picture stays when the animation finishes. With two
        // loops, the first pass lowers the count to 1 and goes on, the second reaches 0 and ends.
        if (m_currentStep == m_stepCount - 1 && m_loopsLeft > 0) {
            --m_loopsLeft;
            if (m_loopsLeft == 0) {
                // Switched off before the call, so the receiver can start a new animation from
                // onAniFinished; the return then leaves that one untouched.
                m_running = false;
                unscheduleUpdate();
                if (m_callback) {
                    m_callback->onAniFinished(this);
                }
                return;
            }
        }
        // setBreakFrame would overwrite the time left and lose the overshoot that has to be
        // carried over.
        setFrame((m_currentStep + 1) % m_stepCount);
        if (m_callback) {
            m_callback->onAniChanged(this);
            // onAniChanged may have cleared the receiver.
            if (generation == m_generation && m_currentStep == 0 && m_callback) {
                // Sent once step 0 is showing again. The final pass of a counted run does not get
                // here; it ends through onAniFinished.
                m_callback->onAniLoopFinished(this);
            }
            // The receiver restarted or stopped the animation: that state stands.
            if (generation != m_generation) {
                return;
            }
        }
        m_timeLeft += m_durations->at(static_cast<std::size_t>(m_currentStep));
        // A run of m_stepCount steps covers each step once, wherever it began. If it gained no
        // time, further passes would not either, so update gives up until the next frame.
        if (++stepsSinceMark >= m_stepCount) {
            if (m_timeLeft <= mark) {
                return;
            }
            stepsSinceMark = 0;
            mark = m_timeLeft;
        }
    }
}
