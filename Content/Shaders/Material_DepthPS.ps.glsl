// Depth only (colour writes are off in the passes that use it).
uniform vec4 diffuseColor;

void main() {
    gl_FragColor = diffuseColor;
}
