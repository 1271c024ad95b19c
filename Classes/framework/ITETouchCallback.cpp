/*
 * Empty bodies let a receiver override just the events it needs.
 */
#include "framework/ITETouchCallback.h"

void ITETouchCallback::onPress(int, float, float) {}

void ITETouchCallback::onDrag(int, float, float) {}

void ITETouchCallback::onRelease(int, float, float) {}

void ITETouchCallback::onCancel(int, float, float) {}
