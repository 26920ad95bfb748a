// Conventions of the engine's data, settled once here for every standard shader.

// The engine's projections give depth 0..1; GL clip space wants -1..1.
vec4 ProjectionToClip(vec4 p) {
    return vec4(p.x, p.y, p.z * 2.0 - p.w, p.w);
}

// Packed vertex colours (four bytes) are stored blue, green, red, alpha.
vec4 UnpackVertexColor(vec4 bgra) {
    return bgra.zyxw;
}

// The shadow matrix maps to texture space with rows running top-down; GL's run bottom-up.
vec3 ShadowTexCoord(vec4 p) {
    vec3 c = p.xyz / p.w;
    return vec3(c.x, 1.0 - c.y, c.z);
}

// The alpha test of the desktop renderer, compiled into the pixel stage's variants.
#if defined(ALPHA_TEST_GREATER)
uniform float alphaValue;
#define ALPHA_TEST(a) if ((a) <= alphaValue) discard
#elif defined(ALPHA_TEST_LESS)
uniform float alphaValue;
#define ALPHA_TEST(a) if ((a) >= alphaValue) discard
#else
#define ALPHA_TEST(a)
#endif

// The user clip plane (portal clipping, reflections) in the engine's clip space, before the depth
// conversion. While no plane is set the device hands (0, 0, 0, 0), which keeps every point.
uniform vec4 ClipPlane;
varying float vClipDistance;
#define CLIP_DISTANCE(p) vClipDistance = dot(ClipPlane, (p))
#define CLIP_TEST() if (vClipDistance < 0.0) discard
