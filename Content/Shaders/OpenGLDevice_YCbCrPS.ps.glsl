// Video frames: luma on unit 0, the two chroma planes on units 1 and 2 (one byte each).
uniform sampler2D sampler0;
uniform sampler2D sampler1;
uniform sampler2D sampler2;
varying vec4 vColor;
varying vec2 vTexCoord0;
varying vec2 vTexCoord1;

void main() {
    float y = texture2D(sampler0, vTexCoord0).r;
    float cb = texture2D(sampler1, vTexCoord1).r - 0.5;
    float cr = texture2D(sampler2, vTexCoord1).r - 0.5;
    vec3 rgb = vec3(y + 1.402 * cr, y - 0.344136 * cb - 0.714136 * cr, y + 1.772 * cb);
    gl_FragColor = vColor * vec4(saturate(rgb), 1.0);
}
