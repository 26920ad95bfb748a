// The quad that covers a noise texture's whole target.
attribute vec2 position;
attribute vec2 texCoord0;
varying vec2 vTexCoord;

void main() {
    vTexCoord = texCoord0;
    gl_Position = vec4(position, 0.0, 1.0);
}
