// The untextured first pass of the ground: the cells that are not cut, shaded by their slope.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;
attribute vec3 normal;
varying float vShade;

void main() {
    vShade = 0.45 + 0.55 * clamp(dot(normal, TERRAIN_LIGHT), 0.0, 1.0);
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
