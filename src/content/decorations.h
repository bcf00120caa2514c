#pragma once
// A level's decorations and colour cycle, from the "decorations" block of its track source
// (racing/track/decor_source.h): the decoration templates, sized by the level's lane width, the rules on its
// LevelInfo, and the colour-cycling controller below the level root when the block names a palette.
//
// A damaged block gives the level no decorations; a rule that does not fit the level's lane (its fallback
// index past the raw centre lane), or names a template that failed, is left out. Each refusal is logged as
// an error naming the track and the rule. A palette that does not load leaves the level without a cycle.
#include "content/boot.h"
#include "engine/scene/world.h"

namespace content {

void AddDecorations(engine::World& world, engine::GameObject& levelRoot, const TrackEntry& track);

}  // namespace content
