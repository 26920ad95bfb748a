// One light's diffuse term, added over what is already drawn; with AMBIENT the ambient term and
// the fog colour come with it (the first light of a frame). POINT selects a point light, else the
// light is directional and shadowed by the map in stage 1, unless NO_SHADOW (views that render
// no shadow maps, such as reflections).
uniform vec4 diffuseColor;
uniform vec3 lightColor;
uniform vec3 lightDirection;
uniform vec3 lightPosition;
uniform float lightMaxDistance;
#if !defined(POINT) && !defined(NO_SHADOW)
uniform mat4 worldToShadowMatrix;
uniform SHADOW_SAMPLER sampler1;
#endif
uniform vec3 fogColor;
uniform vec3 depthFogParams;
uniform vec3 heightFogParams;
uniform vec3 cameraOrigin;
#if defined(AMBIENT)
uniform vec3 skyAmbientColor;
uniform vec3 groundAmbientColor;
#endif
varying vec3 vScenePos;
varying vec3 vNormal;

void main() {
    CLIP_TEST();
    vec4 surface = SURFACE_COLOUR();
    ALPHA_TEST(surface.a);
    vec3 n = normalize(vNormal);
#if defined(POINT)
    vec3 toLight = lightPosition - vScenePos;
    float reach = lightMaxDistance > 0.0 ? saturate(1.0 - length(toLight) / lightMaxDistance) : 0.0;
    float lit = max(dot(n, normalize(toLight)), 0.0) * reach;
#elif defined(NO_SHADOW)
    float lit = max(dot(n, normalize(lightDirection)), 0.0);
#else
    float lit = max(dot(n, normalize(lightDirection)), 0.0) * ShadowTerm(sampler1, worldToShadowMatrix, vScenePos);
#endif
    vec3 colour = surface.rgb * lightColor * lit;
#if defined(AMBIENT)
    colour += surface.rgb * AmbientLight(n, skyAmbientColor, groundAmbientColor);
#endif
#if defined(DISSOLVE)
    float noise = DISSOLVE_NOISE();
    DISSOLVE_CLIP(noise);
    float edge = DISSOLVE_EDGE(noise);
#if defined(AMBIENT)
    colour = mix(colour, dissolveColor, edge);
#else
    colour *= 1.0 - edge;
#endif
#endif
    float fog = max(DepthFog(vScenePos, cameraOrigin, depthFogParams), HeightFog(vScenePos, heightFogParams));
#if defined(AMBIENT)
    gl_FragColor = vec4(mix(colour, fogColor, fog), surface.a);
#else
    gl_FragColor = vec4(colour * (1.0 - fog), surface.a);
#endif
}
