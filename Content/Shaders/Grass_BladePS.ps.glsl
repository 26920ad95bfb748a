uniform sampler2D sampler0;
varying vec2 vTexCoord;
varying float vShade;

void main() {
    vec4 c = texture2D(sampler0, vTexCoord);
    if (c.a < 0.5) {
        discard;
    }
    gl_FragColor = vec4(c.rgb * vShade, 1.0);
}
