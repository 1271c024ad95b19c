#include "mygame/gameScreen/GameMapController.h"

// Placeholder bodies until the super items' effects land.
void GameMapController::eatSuperParabol(BaseItem*, bool) {}
void GameMapController::eatSuperWater(BaseItem*) {}
void GameMapController::eatSuperElect(BaseItem*) {}
void GameMapController::eatSuperWind(BaseItem*, int) {}
void GameMapController::eatSuperStar(BaseItem*, int) {}
void GameMapController::eatSpreadSuperItem(BaseItem*) {}
void GameMapController::finishFireBall(qe::Node*) {}
void GameMapController::onReachTarget(float, float) {}
void GameMapController::onAniLoopFinished(KTAniSprite*) {}
void GameMapController::onAniFinished(KTAniSprite*) {}
