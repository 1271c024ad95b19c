#include "mygame/screens/OnGameDialog.h"

// Placeholder bodies until the pause dialog lands.
OnGameDialog::OnGameDialog() = default;
OnGameDialog::~OnGameDialog() = default;
void OnGameDialog::create(float, float) {}
void OnGameDialog::onPress(int, float, float) {}
void OnGameDialog::onRelease(int, float, float) {}
