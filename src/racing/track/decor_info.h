#pragma once
// One decoration rule of a level: what to place along the raw centre lane, when, and how it is turned and
// shifted. Every field is a designer setting stored with the level template; a race's clone starts from the
// stored values and only the two counters change while it runs.
//
// addRotation is in degrees, applied in the decoration's own frame as the engine's Euler angles: about z
// first, then x, then y (engine/math/math.h).
#include "engine/scene/world.h"

namespace Racing {

struct DecorInfo {
    engine::Ref<engine::GameObject> decorPrefab;  // what to place (a template)
    bool isTimed = false;                         // timed rule, else index-based
    float spawnInterval = 3;                      // timed: seconds between placements
    float spawnTime = 0;                          // timed: the running timer
    int spawnIndexMinInterval = 70;               // timed: least distance ahead, raw checkpoints
    int spawnIndexMaxInterval = 100;   // timed: exclusive upper bound ahead; every rule: the fallback index
    int spawnIndexConstInterval = 50;  // index-based: places on every (this + 1)-th call, this far ahead
    int spawnCurrIndex = 0;            // index-based: the running counter
    bool isOriented = true;            // look back along the lane, toward the oncoming car
    engine::Vec3 addRotation{0};       // degrees, in the decoration's own frame
    float centerOffset = 0;            // world units along the decoration's own forward axis
    bool randomOffset = false;         // to a random side: forward or backward along that axis
    float destroyTime = 20;            // seconds a placed decoration lives
    bool isColorChanges = false;       // register it with the level's colour cycle
};

}  // namespace Racing
