#include "mygame/gameScreen/GameMapController.h"

#include "mygame/shell/AudioManager.h"

void GameMapController::preloadSound()
{
    AudioManager* audio = AudioManager::getInstance();
    audio->preloadSound("item_evol_to_super.mp3");
    audio->preloadSound("boom.mp3");
    audio->preloadSound("enter_to_super.wav");
    audio->preloadSound("super_fire.wav");
    audio->preloadSound("super_thunder.wav");
    audio->preloadSound("super_wind.mp3");
}
