/*
 * Empty default bodies for the animation events, so a receiver overrides only those it needs.
 */
#include "framework/AniSpriteCallback.h"

void AniSpriteCallback::onAniStart(KTAniSprite*) {}

void AniSpriteCallback::onAniChanged(KTAniSprite*) {}

void AniSpriteCallback::onAniLoopFinished(KTAniSprite*) {}

void AniSpriteCallback::onAniFinished(KTAniSprite*) {}
