// Grass blades, lit as the ground under them; the clear part of the blade texture is cut away.
uniform sampler2D sampler0;
#if defined(LIT)
uniform sampler2D sampler1;
#endif
varying vec2 vTexCoord;
varying vec3 vScenePos;
varying vec3 vNormal;
varying float vShade;

void main() {
    vec4 c = texture2D(sampler0, vTexCoord);
    if (c.a < 0.5) {
        discard;
    }
#if defined(LIT)
    vec3 colour = TerrainLight(c.rgb * vShade, vScenePos, vNormal, sampler1);
#else
    vec3 colour = TerrainLight(c.rgb * vShade, vScenePos, vNormal);
#endif
    gl_FragColor = vec4(colour, 1.0);
}
