// One layer of the ground, lit. Layers arrive from the top one down, each laid under what the
// ones above left: the colour goes out weighted by the layer's opacity, which also goes out as
// alpha, and the blend takes both by the room left in the frame's alpha.
uniform sampler2D sampler0;
uniform sampler2D sampler1;
#if defined(LIT)
uniform sampler2D sampler2;
#endif
varying vec2 vBase;
varying vec2 vOpacity;
varying vec3 vScenePos;
varying vec3 vNormal;

void main() {
    CLIP_TEST();
    vec3 albedo = texture2D(sampler0, vBase).rgb;
    float opacity = texture2D(sampler1, vOpacity).a;
#if defined(LIT)
    vec3 colour = TerrainLight(albedo, vScenePos, vNormal, sampler2);
#else
    vec3 colour = TerrainLight(albedo, vScenePos, vNormal);
#endif
    gl_FragColor = vec4(colour * opacity, opacity);
}
