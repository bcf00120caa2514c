#pragma once
// A track as a small table-top model for the track choice: the road's loop from the stored lane data,
// shrunk to a few units across, drawn wider than to scale so it reads, raised on its own little walls, with
// a start line; and the disc of ground it stands on.
#include "content/track_look.h"
#include "engine/render/mesh.h"

namespace Racing {
struct LevelData;
}

namespace content::visuals {

struct MiniatureLook {
    float size = 8;            // the loop's longer side, world units
    float roadWidth = 0.42f;   // the road's width on the model, kerbs included
    float heightScale = 2.5f;  // hills are shown this much steeper than the plan, so they read
    float lift = 0.12f;        // the road's lowest point over the disc
    int maxSections = 160;     // the loop is cut into at most this many cross-sections
};

// The road of the model, centred over the origin with the disc's top at y = 0, in vertex colours (the
// track's asphalt, white kerbs, darker walls), for a white material. Empty when the level has fewer than
// three smooth points.
engine::Mesh BuildTrackMiniature(const Racing::LevelData& data, const TrackLook& look,
                                 const MiniatureLook& m = {});

// The radius of the disc under a model of that look.
inline float MiniatureDiscRadius(const MiniatureLook& m) {
    return m.size * 0.62f;
}

}  // namespace content::visuals
