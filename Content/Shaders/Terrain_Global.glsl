// Shared by the terrain's programs: the tiling of the ground textures (one repeat every four
// units) and the light, shadow and fog terms of the lit ground and grass. Scene positions and
// normals are in the camera region's coordinates.
#define TERRAIN_TILING 0.25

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

// 1 when lit, 0 when the shadow map holds something nearer the light; outside the map all is
// lit. The map's texels hold depth in 0..1; a light without a map leaves the white texture bound.
float ShadowTerm(sampler2D map, mat4 worldToShadow, vec3 scenePos) {
    vec3 c = ShadowTexCoord(vec4(scenePos, 1.0) * worldToShadow);
    if (!(c.x >= 0.0 && c.x <= 1.0 && c.y >= 0.0 && c.y <= 1.0 && c.z <= 1.0)) {
        return 1.0;
    }
    return c.z - 0.015 > texture2D(map, c.xy).r ? 0.0 : 1.0;
}

#if defined(LIT)
uniform vec3 lightColor;
uniform vec3 lightDirection;
uniform vec3 lightPosition;
uniform float lightMaxDistance;
uniform mat4 worldToShadowMatrix;
#endif
#if defined(AMBIENT)
uniform vec3 skyAmbientColor;
uniform vec3 groundAmbientColor;
#endif
uniform vec3 fogColor;
uniform vec3 depthFogParams;
uniform vec3 heightFogParams;
uniform vec3 cameraOrigin;

// The light that falls on a surface of this colour in the pass: with AMBIENT the ambient term
// and the fog colour (the first light of a frame, or no light at all), with LIT one light's
// diffuse term (POINT: a point light, else a directional one, shadowed from the given map). A
// pass without AMBIENT is added over the first, so its share of the fog is black.
#if defined(LIT)
vec3 TerrainLight(vec3 albedo, vec3 scenePos, vec3 normal, sampler2D shadowMap) {
#else
vec3 TerrainLight(vec3 albedo, vec3 scenePos, vec3 normal) {
#endif
    vec3 n = normalize(normal);
    vec3 light = vec3(0.0);
#if defined(LIT)
#if defined(POINT)
    vec3 toLight = lightPosition - scenePos;
    float reach = lightMaxDistance > 0.0 ? saturate(1.0 - length(toLight) / lightMaxDistance) : 0.0;
    light += lightColor * max(dot(n, normalize(toLight)), 0.0) * reach;
#else
    light += lightColor * max(dot(n, normalize(lightDirection)), 0.0) *
             ShadowTerm(shadowMap, worldToShadowMatrix, scenePos);
#endif
#endif
#if defined(AMBIENT)
    light += AmbientLight(n, skyAmbientColor, groundAmbientColor);
#endif
    float fog = max(DepthFog(scenePos, cameraOrigin, depthFogParams), HeightFog(scenePos, heightFogParams));
#if defined(AMBIENT)
    return mix(albedo * light, fogColor, fog);
#else
    return albedo * light * (1.0 - fog);
#endif
}
