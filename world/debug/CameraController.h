// A developer's keyboard-and-mouse control of the battle camera: turn and zoom the rig, fly a free camera,
// hide the UI and pause the game.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

namespace Battle {

/// Per frame: F4 toggles free mode (the rig "BattleCamera" is put back at its origin, its first child's
/// shake is off while flying, and the canvas of "UI/Canvas" goes off when flying starts); then the free or
/// the normal step; Space pauses and resumes the game.
class CameraController final : public engine::Behaviour {
public:
    bool isFreeMode = false;
    float rotateSensitivity = 3;     ///< degrees per frame of arrow-key turning
    float scaleSensitivity = 2;      ///< half the field-of-view step per frame
    float fieldOfViewMin = 31;       ///< degrees
    float fieldOfViewMax = 83;       ///< degrees
    engine::Vector3 oldMousePos;     ///< mouse position of the previous frame (free mode)
    engine::Vector3 newMosuePos;     ///< mouse position while the right button is held
    float zoomSpeed = 30;            ///< free-mode wheel factor
    float keyBoardMoveSpeed = 0.5f;  ///< free-mode movement per frame
    float rotSpeed = 0.05f;          ///< free-mode degrees per pixel of mouse movement
    float distance = 5;              ///< free-mode zoom bookkeeping (decreased by each wheel step)
    engine::Vector3 initPos;
    engine::Vector3 initRot;

protected:
    void Update() override;

private:
    void FreeStep();
    void NormalStep();
};

}  // namespace Battle
