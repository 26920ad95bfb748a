// Lighting, fog and shadow terms shared by the material programs of lit scene geometry. Positions
// and normals are in scene space (the camera region's coordinates).

// Fog parameters are (start, 1 / (end - start), density): the fog grows from nothing at its start
// to its density at its end and stays there; a zero scale or density means no fog.
float DepthFog(vec3 scenePos, vec3 eye, vec3 params) {
    return saturate((distance(scenePos, eye) - params.x) * params.y) * params.z;
}

// Height fog thickens from its start height down to its end height, which lies below it.
float HeightFog(vec3 scenePos, vec3 params) {
    return saturate((scenePos.y - params.x) * params.y) * params.z;
}

// Sky light from above, ground light from below, blended by how far the normal faces up.
vec3 AmbientLight(vec3 normal, vec3 sky, vec3 ground) {
    return mix(ground, sky, normal.y * 0.5 + 0.5);
}

// 1 when lit, 0 when the shadow map holds something nearer the light. The map stores depth in
// 0..1, as GL's depth textures do. Where the sampler can compare, the device gives the map a
// compare mode; elsewhere it is read as plain values.
#if defined(GL_EXT_shadow_samplers)
#define SHADOW_SAMPLER sampler2DShadow
// Said outright: not every compiler takes the extension to give this sampler a default precision.
precision lowp sampler2DShadow;
#else
#define SHADOW_SAMPLER sampler2D
#endif

// shadowBluriness is the world's shadow blurriness in shadow-map texture units: above 0 the
// edge is softened by averaging nine looks around the point, 0 (or unset) takes one look.
uniform float shadowBluriness;

float ShadowLook(SHADOW_SAMPLER map, vec2 at, float depth) {
#if defined(GL_EXT_shadow_samplers)
    return shadow2DEXT(map, vec3(at, depth));
#else
    return depth > texture2D(map, at).r ? 0.0 : 1.0;
#endif
}

float ShadowTerm(SHADOW_SAMPLER map, mat4 worldToShadow, vec3 scenePos) {
    vec3 c = ShadowTexCoord(vec4(scenePos, 1.0) * worldToShadow);
    if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) {
        return 1.0;
    }
    // Looks away from the point meet the receiver's own depth a little nearer the light.
    float depth = c.z - 0.015 - shadowBluriness;
    if (shadowBluriness <= 0.0) {
        return ShadowLook(map, c.xy, depth);
    }
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            lit += ShadowLook(map, c.xy + vec2(float(x), float(y)) * shadowBluriness, depth);
        }
    }
    return lit / 9.0;
}

// Meshes carry texture coordinates and a vertex colour (their material's colour). Their surface
// is the base texture (stage 0) times that colour, tinted by the instance (diffuseColor comes at
// half the tint, so it is doubled) and faded with its transparency group (transparencyValue.z).
// Geometry without them takes its colour from diffuseColor alone.
#if defined(TEXTURED)
uniform sampler2D sampler0;
uniform vec4 transparencyValue;
varying vec2 vTexCoord;
varying vec4 vColor;
#define SURFACE_COLOUR() (vec4(2.0 * diffuseColor.rgb, transparencyValue.z) * texture2D(sampler0, vTexCoord) * vColor)
#else
#define SURFACE_COLOUR() vec4(2.0 * diffuseColor.rgb, diffuseColor.a)
#endif

// A dissolving mesh loses every fragment whose noise (stage 2) lies below the dissolve value and
// glows in the dissolve colour just above it. A value of 0 leaves the whole surface, 1 none of it.
#if defined(DISSOLVE)
uniform sampler2D sampler2;
uniform float dissolveValue;
uniform vec3 dissolveColor;
#define DISSOLVE_NOISE() texture2D(sampler2, vTexCoord).r
#define DISSOLVE_CLIP(noise) if ((noise) < dissolveValue * 1.01) discard
#define DISSOLVE_EDGE(noise) ((1.0 - saturate(((noise) - dissolveValue * 1.01) * 10.0)) * step(0.001, dissolveValue))
#endif
