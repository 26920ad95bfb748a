// Lighting, fog and shadow terms shared by the material programs of lit scene geometry. Positions
// and normals are in scene space (the camera region's coordinates).

// Fog parameters are (start, 1 / (end - start), unused); a zero scale means no fog.
float DepthFog(vec3 scenePos, vec3 eye, vec3 params) {
    return saturate((distance(scenePos, eye) - params.x) * params.y);
}

// Height fog thickens below its start height.
float HeightFog(vec3 scenePos, vec3 params) {
    return saturate((params.x - scenePos.y) * params.y);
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
#else
#define SHADOW_SAMPLER sampler2D
#endif

float ShadowTerm(SHADOW_SAMPLER map, mat4 worldToShadow, vec3 scenePos) {
    vec3 c = ShadowTexCoord(vec4(scenePos, 1.0) * worldToShadow);
    if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) {
        return 1.0;
    }
#if defined(GL_EXT_shadow_samplers)
    return shadow2DEXT(map, vec3(c.xy, c.z - 0.015));
#else
    return c.z - 0.015 > texture2D(map, c.xy).r ? 0.0 : 1.0;
#endif
}
