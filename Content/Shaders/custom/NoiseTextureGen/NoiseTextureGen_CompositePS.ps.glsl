// Two layers of a noise texture: each fades from its previous bank texture to its current one by
// its phase and is tiled at its own scale, weighted by its level. The first pair draws the
// target; the second pair is added over it. The bank's textures carry their values as alpha.
precision highp float;

uniform sampler2D sampler0;
uniform sampler2D sampler1;
uniform sampler2D sampler2;
uniform sampler2D sampler3;
uniform vec2 noiseScale;
uniform vec2 level;
uniform vec2 blendFactor;
uniform float noiseOffset;
varying vec2 vTexCoord;

void main() {
    vec2 uv = vTexCoord + vec2(0.5 * noiseOffset);
    vec2 a = uv * noiseScale.x;
    vec2 b = uv * noiseScale.y;
    float first = mix(texture2D(sampler0, a).a, texture2D(sampler1, a).a, blendFactor.x);
    float second = mix(texture2D(sampler2, b).a, texture2D(sampler3, b).a, blendFactor.y);
    float value = first * level.x + second * level.y;
    gl_FragColor = vec4(value);
}
