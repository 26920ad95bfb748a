// One colour for every impassable cell.
uniform vec4 color;

void main() {
    gl_FragColor = color;
}
