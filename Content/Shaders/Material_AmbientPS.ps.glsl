// The ambient term alone, fogged: drawn when the frame has no light.
uniform vec4 diffuseColor;
uniform vec3 skyAmbientColor;
uniform vec3 groundAmbientColor;
uniform vec3 fogColor;
uniform vec3 depthFogParams;
uniform vec3 heightFogParams;
uniform vec3 cameraOrigin;
varying vec3 vScenePos;
varying vec3 vNormal;

void main() {
    CLIP_TEST();
    vec4 surface = SURFACE_COLOUR();
    ALPHA_TEST(surface.a);
    vec3 n = normalize(vNormal);
    vec3 colour = surface.rgb * AmbientLight(n, skyAmbientColor, groundAmbientColor);
#if defined(DISSOLVE)
    float noise = DISSOLVE_NOISE();
    DISSOLVE_CLIP(noise);
    colour = mix(colour, dissolveColor, DISSOLVE_EDGE(noise));
#endif
    float fog = max(DepthFog(vScenePos, cameraOrigin, depthFogParams), HeightFog(vScenePos, heightFogParams));
    gl_FragColor = vec4(mix(colour, fogColor, fog), surface.a);
}
