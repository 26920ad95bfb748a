// Casters seen from the light: objectToScreenMatrix holds the light's matrix.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;

void main() {
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
