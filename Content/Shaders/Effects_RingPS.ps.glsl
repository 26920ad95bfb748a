// Rings on the ground: a band of dust and light at the ring's radius over a faint glow within it.
// The strength starts at 0.03 and falls to nothing as the ring reaches its end.
uniform float radius;
uniform vec4 strength;
varying vec2 vGround;

const float kBandWidth = 0.45;
const float kFullStrength = 0.03;

void main() {
    float distanceOut = length(vGround);
    float fade = saturate(strength.x / kFullStrength);
    float band = exp(-pow((distanceOut - radius) / kBandWidth, 2.0));
    float inside = distanceOut < radius ? 0.18 * distanceOut / max(radius, 0.001) : 0.0;
    float alpha = fade * saturate(band + inside);
    gl_FragColor = vec4(1.0, 0.78, 0.45, alpha);
}
