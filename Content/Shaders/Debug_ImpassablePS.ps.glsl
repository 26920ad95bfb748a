// Impassable cells show in one translucent red, tinted by color.
uniform vec4 color;

void main() {
    gl_FragColor = vec4(1.0, 0.1, 0.1, 0.45) * color;
}
