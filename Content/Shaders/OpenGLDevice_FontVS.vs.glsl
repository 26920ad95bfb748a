// Glyph quads arrive in clip space with their atlas coordinates.
attribute vec3 position;
attribute vec2 texCoord0;
varying vec2 vTexCoord0;

void main() {
    vTexCoord0 = texCoord0;
    gl_Position = vec4(position, 1.0);
}
