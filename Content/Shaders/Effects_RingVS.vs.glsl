// Rings on the ground: the disc's own x and z go to the pixels, which measure the distance from
// the ring's centre by them.
uniform mat4 objectToScreenMatrix;
attribute vec3 position;
varying vec2 vGround;

void main() {
    vGround = position.xz;
    gl_Position = ProjectionToClip(vec4(position, 1.0) * objectToScreenMatrix);
}
