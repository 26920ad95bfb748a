// The solid first pass of the ground, plugs and tiles: the position alone.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;

void main() {
    vec4 projected = vec4(position, 1.0) * objectToScreenMatrix;
    CLIP_DISTANCE(projected);
    gl_Position = ProjectionToClip(projected);
}
