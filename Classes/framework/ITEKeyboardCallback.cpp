/*
 * Empty default bodies for the key and touch events, so a screen overrides only those it wants and
 * the rest are silently dropped.
 */
#include "framework/ITEKeyboardCallback.h"

void ITEKeyboardCallback::onKeyReleased(int, qe::Event*) {}

void ITEKeyboardCallback::onKeyPressed(int, qe::Event*) {}

void ITEKeyboardCallback::onITETouchesBegan(const std::vector<qe::Touch*>&, qe::Event*) {}

void ITEKeyboardCallback::onITETouchesMoved(const std::vector<qe::Touch*>&, qe::Event*) {}

void ITEKeyboardCallback::onITETouchesEnded(const std::vector<qe::Touch*>&, qe::Event*) {}

void ITEKeyboardCallback::onITETouchesCancelled(const std::vector<qe::Touch*>&, qe::Event*) {}
