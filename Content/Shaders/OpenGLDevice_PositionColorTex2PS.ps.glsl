uniform sampler2D sampler0;
uniform sampler2D sampler1;
varying vec4 vColor;
varying vec2 vTexCoord0;
varying vec2 vTexCoord1;

void main() {
    vec4 color = vColor * texture2D(sampler0, vTexCoord0) * texture2D(sampler1, vTexCoord1);
    ALPHA_TEST(color.a);
    gl_FragColor = color;
}
