// The solid first pass of the ground, plugs and tiles: the position alone.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;

void main() {
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
