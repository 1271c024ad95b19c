/*
 * Ignores the report, so a receiver may leave onReachTarget without an override.
 */
#include "mygame/effects/FireBallCallback.h"

void FireBallCallback::onReachTarget(float, float) {}
