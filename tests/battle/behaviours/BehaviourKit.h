// What the behaviour suites share: a weapon whose answers the test sets and that writes every call the
// steps make into a trace, and the clips a unit template gives its player.
#pragma once

#include <string>
#include <vector>

#include "battle/weapons/Weapon.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"

namespace behaviourtest {

using Lines = std::vector<std::string>;

class ScriptedWeapon : public Battle::Weapon {
public:
    bool canFire = true, aimed = true;
    Lines* trace = nullptr;
    bool CanFire() override { return Note("CanFire"), canFire; }
    bool Aim() override { return Note("Aim"), aimed; }
    bool Aim(engine::Vector3) override { return aimed; }
    void StartFire() override {
        Note("StartFire");
        isFiring = true;
    }
    void Fire() override { Note("Fire"); }

private:
    void Note(const char* what) {
        if (trace) trace->push_back(gameObject()->GetName() + " " + what);
    }
};

/// A clip player on the object with looping "run" and "stand" and the given one-shot clips of `length`.
inline engine::AnimationClip Clip(const char* name, float length, bool loop) {
    engine::AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    return c;
}
inline void Clips(engine::GameObject& go, const std::vector<const char*>& oneShots = {},
                  float length = 0.3f) {
    std::vector<engine::AnimationClip> clips{Clip("run", 0.8f, true), Clip("stand", 1, true)};
    for (const char* name : oneShots)
        clips.push_back(Clip(name, length, false));
    go.AddComponent<engine::ClipPlayer>()->SetClips(clips);
}

}  // namespace behaviourtest
