// One half of a box blur along the sample offset: four taps, half a step apart from the centre
// onwards. The canvas draws it once with the offset and once against it, the second time added
// to the first, so eight taps of equal weight cover both sides.
uniform sampler2D sampler0;
uniform vec4 sampleWeight[4];
uniform vec2 sampleOffset;
varying vec2 vTexCoord0;

void main() {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i) {
        sum += sampleWeight[i].x * texture2D(sampler0, vTexCoord0 + (float(i) + 0.5) * sampleOffset);
    }
    gl_FragColor = sum;
}
