// Screen draws: positions arrive in clip space.
attribute vec3 position;
attribute vec4 vertexColor;
varying vec4 vColor;

void main() {
    vColor = vertexColor;
    gl_Position = vec4(position, 1.0);
}
