// The ambient term alone, fogged: drawn when the frame has no light. diffuseColor comes at half
// the surface colour, so it is doubled here.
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
    vec3 n = normalize(vNormal);
    vec3 colour = 2.0 * diffuseColor.rgb * AmbientLight(n, skyAmbientColor, groundAmbientColor);
    float fog = max(DepthFog(vScenePos, cameraOrigin, depthFogParams), HeightFog(vScenePos, heightFogParams));
    ALPHA_TEST(diffuseColor.a);
    gl_FragColor = vec4(mix(colour, fogColor, fog), diffuseColor.a);
}
