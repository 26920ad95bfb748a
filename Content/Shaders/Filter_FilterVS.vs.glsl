// Screen quads of the canvas blur: clip-space corners and the texture coordinates of the source.
attribute vec3 position;
attribute vec2 texCoord0;
varying vec2 vTexCoord0;

void main() {
    vTexCoord0 = texCoord0;
    gl_Position = vec4(position, 1.0);
}
