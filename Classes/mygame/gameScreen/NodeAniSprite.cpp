/*
 * Builds an initialised, autoreleased node, so a caller keeping it must retain or parent it.
 */
#include "mygame/gameScreen/NodeAniSprite.h"

NodeAniSprite* NodeAniSprite::create()
{
    auto* node = new NodeAniSprite();
    node->init();
    node->autorelease();
    return node;
}
