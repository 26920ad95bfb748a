// Turns a composited height texture into a normal map: the slope between neighbouring texels in
// the colour, the height kept as alpha.
precision highp float;

uniform sampler2D sampler0;
uniform float noiseOffset;
varying vec2 vTexCoord;

void main() {
    float h = texture2D(sampler0, vTexCoord).a;
    float hx = texture2D(sampler0, vTexCoord + vec2(noiseOffset, 0.0)).a;
    float hy = texture2D(sampler0, vTexCoord + vec2(0.0, noiseOffset)).a;
    vec3 n = normalize(vec3((h - hx) * 4.0, (h - hy) * 4.0, 1.0));
    gl_FragColor = vec4(n * 0.5 + 0.5, h);
}
