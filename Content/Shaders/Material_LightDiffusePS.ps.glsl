// One light's diffuse term, added over what is already drawn; with AMBIENT the ambient term and
// the fog colour come with it (the first light of a frame). POINT selects a point light, else the
// light is directional and may be shadowed. diffuseColor comes at half the surface colour, so
// both terms double it.
uniform vec4 diffuseColor;
uniform vec3 lightColor;
uniform vec3 lightDirection;
uniform vec3 lightPosition;
uniform float lightMaxDistance;
uniform mat4 worldToShadowMatrix;
uniform SHADOW_SAMPLER sampler1;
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
    vec3 n = normalize(vNormal);
#if defined(POINT)
    vec3 toLight = lightPosition - vScenePos;
    float reach = lightMaxDistance > 0.0 ? saturate(1.0 - length(toLight) / lightMaxDistance) : 0.0;
    float lit = max(dot(n, normalize(toLight)), 0.0) * reach;
#else
    float lit = max(dot(n, normalize(lightDirection)), 0.0) * ShadowTerm(sampler1, worldToShadowMatrix, vScenePos);
#endif
    vec3 colour = 2.0 * diffuseColor.rgb * lightColor * lit;
    float fog = max(DepthFog(vScenePos, cameraOrigin, depthFogParams), HeightFog(vScenePos, heightFogParams));
    ALPHA_TEST(diffuseColor.a);
#if defined(AMBIENT)
    colour += 2.0 * diffuseColor.rgb * AmbientLight(n, skyAmbientColor, groundAmbientColor);
    gl_FragColor = vec4(mix(colour, fogColor, fog), diffuseColor.a);
#else
    gl_FragColor = vec4(colour * (1.0 - fog), diffuseColor.a);
#endif
}
