varying vec4 vColor;

void main() {
    ALPHA_TEST(vColor.a);
    gl_FragColor = vColor;
}
