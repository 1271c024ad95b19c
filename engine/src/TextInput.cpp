/*
 * Switches the platform's text input on and off, calling the platform only when the state kept
 * here changes.
 */
#include "qe/TextInput.h"

#include "Platform.h"

namespace qe {

namespace {
bool active = false;
}  // namespace

void TextInput::start() {
    if (!active) {
        active = true;
        platform::setTextInput(true);
    }
}

void TextInput::stop() {
    if (active) {
        active = false;
        platform::setTextInput(false);
    }
}

bool TextInput::isActive() { return active; }

}  // namespace qe
