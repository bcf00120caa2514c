#pragma once
// The renderer's shaders, without their version line (see gl_program.h). Both run on GLSL 3.30 core and
// GLSL ES 3.00 unchanged.
//
// Attribute locations are fixed so that every mesh's vertex array can be set up once:
//   0 position, 1 normal, 2 vertex colour (white when a mesh has none).
// Each instance's model matrix, colour and emission come from the uniform block "Instances", indexed by
// the instance's number within the draw: the renderer binds the stretch of its instance buffer that a
// draw's instances lie in, a single call per draw where attribute pointers would take six.
namespace platform::gl::shaders {

inline constexpr int kPosition = 0, kNormal = 1, kVertexColor = 2;

// Instances one draw can take: the block (96 bytes each) must fit the 16 KiB that GL 3.3 and GLES 3.0
// promise at the least.
inline constexpr int kInstancesPerDraw = 160;
inline constexpr int kInstanceBytes = 96;  // std140: a mat4 and two vec4
inline constexpr unsigned kInstanceBlockBinding = 0;

// Lit meshes: the light is per vertex, and so is the fog: the road is cut into short pieces, so the fog's
// gradient is smooth enough, and a software rasteriser then shades each pixel with a plain copy of a colour.
//
// Both stages start after a line that defines SHADING: "flat" for meshes with flat faces, where each triangle
// takes the colour of its last corner and nothing is interpolated across it (cheaper again for a software
// rasteriser), and nothing for curved surfaces, whose colour is blended across each triangle.
inline constexpr const char* kSceneVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aVertexColor;
struct Instance {
    mat4 model;
    vec4 color;
    vec4 emission;
};
layout(std140) uniform Instances {
    Instance uInstances[INSTANCES];  // INSTANCES: kInstancesPerDraw, defined ahead of the source
};
uniform mat4 uView;        // world to GL eye space (the left-handed world's z flipped)
uniform mat4 uProjection;
uniform vec3 uToLight;     // unit, world space
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, 1 / (end - start), 1 when fog is on else 0
SHADING out vec4 vColor;
void main() {
    mat4 model = uInstances[gl_InstanceID].model;
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals go through the cofactor matrix (the inverse transpose times the determinant), so scaled and
    // mirrored models light correctly; the determinant's sign is taken back out.
    vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float handedness = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    vec3 n = normalize(cofactor * aNormal) * handedness;
    float diffuse = max(dot(n, uToLight), 0.0);
    vec4 base = uInstances[gl_InstanceID].color * aVertexColor;
    vColor = vec4(base.rgb * (uAmbient + uLightColor * diffuse) + uInstances[gl_InstanceID].emission.rgb,
                  base.a);
    vec4 eye = uView * world;
    float f = clamp((length(eye.xyz) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    vColor.rgb = mix(vColor.rgb, uFogColor, f);
    gl_Position = uProjection * eye;
}
)";

// The line that defines SHADING for one of the two scene programs.
inline constexpr const char* kFlatShading = "#define SHADING flat\n";
inline constexpr const char* kCurvedShading = "#define SHADING\n";

inline constexpr const char* kSceneFragment = R"(
precision highp float;
SHADING in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Particles: camera-facing round squares, one instance each: (centre xyz, size) and colour.
inline constexpr const char* kParticleVertex = R"(
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec4 vColor;
out vec2 vCorner;
out float vDistance;
void main() {
    vec4 eye = uView * vec4(aCentreSize.xyz, 1.0);
    eye.xy += aCorner * aCentreSize.w * 0.5;
    vColor = aColor;
    vCorner = aCorner;
    vDistance = length(eye.xyz);
    gl_Position = uProjection * eye;
}
)";

inline constexpr const char* kParticleFragment = R"(
precision highp float;
in vec4 vColor;
in vec2 vCorner;
in float vDistance;
uniform vec3 uFogColor;
uniform vec3 uFog;
layout(location = 0) out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.6, 1.0, length(vCorner));
    float f = clamp((vDistance - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    fragColor = vec4(mix(vColor.rgb, uFogColor, f), vColor.a * edge);
}
)";

// The user interface: vertices in pixels (position, uv, packed colour), over the font atlas or none.
inline constexpr const char* kUiVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;  // pixels
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Interface text: the atlas holds each texel's coverage in its red channel.
inline constexpr const char* kUiTextFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// Filled shapes of the interface: the same vertices, no texture to read.
inline constexpr const char* kUiShapeFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

}  // namespace platform::gl::shaders
