// Ground triangles of the impassable-cell view: the position alone.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;

void main() {
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
