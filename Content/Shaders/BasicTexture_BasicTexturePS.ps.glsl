// The texture tinted by the vertex colour.
uniform sampler2D sampler0;
varying vec4 vColor;
varying vec2 vTexCoord0;

void main() {
    vec4 color = vColor * texture2D(sampler0, vTexCoord0);
    ALPHA_TEST(color.a);
    gl_FragColor = color;
}
